#include "cli/files/FolderLock.h"

#include "cli/failures/CliFailure.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cfdi33::cli {

namespace {

std::string HolderOf(int fd) {
    char text[24] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (pid.empty() || pid.size() > 10 || pid.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return pid;
}

// Whether fd is still the file at path: a run that ends removes the lock
// file, and one that opened it just before holds a file no one else sees.
bool StillNamed(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder)
    : path_((std::filesystem::path(folder) / kFolderLockName).string()) {
    for (;;) {
        // O_NOFOLLOW: a link planted under this name must not make the run
        // lock, and write its PID into, some other file.
        file_.Reset(open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (file_.Get() < 0)
            throw CliFailure(kExitLocalError, "cannot lock the output folder " + folder + ": " +
                                                  std::strerror(errno));
        int locked;
        do {
            locked = flock(file_.Get(), LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            if (errno != EWOULDBLOCK)
                throw CliFailure(kExitLocalError, "cannot lock the output folder " + folder + ": " +
                                                      std::strerror(errno));
            const std::string holder = HolderOf(file_.Get());
            throw CliFailure(
                kExitUsage,
                "the output folder " + folder + " is in use by another cfdi33 run" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") +
                    "; wait for it to end, or choose another folder",
                holder.empty() ? Record{} : Record{{"holder_pid", int64_t{std::stoll(holder)}}});
        }
        if (StillNamed(file_.Get(), path_)) break;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Written over the old PID, then cut to length, so that a refused run
    // reads a whole PID. It only helps that run's message: failing to write
    // it leaves the lock as good.
    const auto size = static_cast<ssize_t>(pid.size());
    const bool written =
        pwrite(file_.Get(), pid.data(), pid.size(), 0) == size && ftruncate(file_.Get(), size) == 0;
    static_cast<void>(written);
}

// Removed while still locked: a run waiting on this file finds it gone.
FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
    if (file_.Get() < 0) return;
    unlink(path_.c_str());
    file_.Reset();
}

}  // namespace cfdi33::cli
