/*
 * Keeps a failure count and a pause end per client address under one mutex. The caller asks Wait
 * before checking a token and then reports the outcome to Failed or Succeeded.
 */
#include "server/TokenThrottle.h"

#include <algorithm>
#include <iterator>

namespace cfdi33::sandbox {

std::chrono::seconds TokenThrottle::Wait(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = records_.find(address);
    if (found == records_.end() || found->second.paused_until <= now)
        return std::chrono::seconds(0);
    // Rounded up, so that a client that waits as told finds the pause over.
    const auto left = found->second.paused_until - now;
    return std::chrono::ceil<std::chrono::seconds>(left);
}

void TokenThrottle::Failed(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sweep runs only when a new address meets a full table; known addresses are updated in
    // place.
    if (records_.size() >= kMaxAddresses && records_.count(address) == 0) {
        for (auto record = records_.begin(); record != records_.end();) {
            record =
                record->second.paused_until <= now ? records_.erase(record) : std::next(record);
        }
        if (records_.size() >= kMaxAddresses) return;
    }
    Record& record = records_[address];
    ++record.failures;
    if (record.failures <= kFreeTokenFailures) return;
    // The 11th failure gives 1 s, the 12th 2 s, the 16th 32 s, and the 17th would give 64 s but is
    // cut to 60. The limit of 16 keeps the shift within the width of unsigned.
    const unsigned doublings = std::min(record.failures - kFreeTokenFailures - 1, 16u);
    const auto pause = std::min(kFirstTokenPause * (1u << doublings), kLastTokenPause);
    record.paused_until = now + pause;
}

void TokenThrottle::Succeeded(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.erase(address);
}

}  // namespace cfdi33::sandbox
