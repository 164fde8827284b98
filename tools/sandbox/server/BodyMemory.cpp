/*
 * Limits the memory of request bodies across connections: a small share is set aside per
 * connection, and larger bodies draw on a common atomic pool.
 */
#include "sandbox/server/BodyMemory.h"

#include <algorithm>

namespace cfdi33::sandbox {

BodyMemory::BodyMemory(uint64_t ceiling, unsigned connections, uint64_t largest_body) {
    const uint64_t shares = uint64_t{std::max(connections, 1u)} * kSmallBody;
    ceiling_ = std::max(ceiling, shares + largest_body);
    pool_ = ceiling_ - shares;
}

bool BodyMemory::TryTake(uint64_t bytes) {
    uint64_t taken = taken_.load();
    do {
        // taken never exceeds pool_, so the subtraction cannot wrap, as adding bytes to taken
        // could.
        if (bytes > pool_ - taken) return false;
    } while (!taken_.compare_exchange_weak(taken, taken + bytes));
    return true;
}

void BodyMemory::GiveBack(uint64_t bytes) { taken_ -= bytes; }

bool BodyReservation::Cover(uint64_t size) {
    if (size <= kSmallBody || size <= held_) return true;
    // Only the growth is taken; on failure the earlier reservation stays.
    if (!memory_.TryTake(size - held_)) return false;
    held_ = size;
    return true;
}

void BodyReservation::Release() {
    if (held_ != 0) memory_.GiveBack(held_);
    held_ = 0;
}

}  // namespace cfdi33::sandbox
