// The memory that request bodies may take together while they arrive. Each
// connection may always hold a small body (its share is set aside for it);
// a larger one takes its announced, or so far received, size from a common
// pool and is refused while the pool cannot hold it, so that held bodies
// cannot take the machine. Shared by every connection of a server.
#ifndef CFDI33_TOOLS_SANDBOX_BODYMEMORY_H
#define CFDI33_TOOLS_SANDBOX_BODYMEMORY_H

#include <atomic>
#include <cstdint>

namespace cfdi33::sandbox {

// Bodies up to this size use the connection's own share.
inline constexpr uint64_t kSmallBody = uint64_t{64} * 1024;
inline constexpr uint64_t kDefaultBodyMemory = uint64_t{128} * 1024 * 1024;

class BodyMemory {
public:
    // `ceiling` for all bodies together; raised where needed so that the
    // largest body fits beside every connection's small share.
    BodyMemory(uint64_t ceiling, unsigned connections, uint64_t largest_body);

    // Takes `bytes` more from the pool for a large body; false, taking
    // nothing, when the pool cannot hold them.
    bool TryTake(uint64_t bytes);
    void GiveBack(uint64_t bytes);

    uint64_t Ceiling() const { return ceiling_; }
    uint64_t Pool() const { return pool_; }

private:
    uint64_t ceiling_;
    uint64_t pool_;
    std::atomic<uint64_t> taken_{0};
};

// What one connection holds of the pool; given back when it is let go or ends.
class BodyReservation {
public:
    explicit BodyReservation(BodyMemory& memory) : memory_(memory) {}
    ~BodyReservation() { Release(); }
    BodyReservation(const BodyReservation&) = delete;
    BodyReservation& operator=(const BodyReservation&) = delete;

    // Holds enough for a body of `size` bytes; false when it cannot (what it
    // held stays held).
    bool Cover(uint64_t size);
    void Release();

private:
    BodyMemory& memory_;
    uint64_t held_ = 0;
};

}  // namespace cfdi33::sandbox

#endif
