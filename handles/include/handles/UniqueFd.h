// Owns a POSIX file descriptor (a socket, a file) and closes it once.
// POSIX only: the Windows build includes it nowhere.
#ifndef CFDI33_HANDLES_UNIQUEFD_H
#define CFDI33_HANDLES_UNIQUEFD_H

#include <unistd.h>

#include <utility>

namespace cfdi33::handles {

// A negative descriptor, as socket() or open() return on failure, owns nothing.
class UniqueFd {
public:
    UniqueFd() noexcept = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const noexcept { return fd_; }

    // Hands the descriptor over, e.g. to close it and check close()'s result.
    int Release() noexcept { return std::exchange(fd_, -1); }

    void Reset(int fd = -1) noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

}  // namespace cfdi33::handles

#endif
