#include "sandbox/server/TokenThrottle.h"

#include <algorithm>
#include <iterator>

namespace cfdi33::sandbox {

std::chrono::seconds TokenThrottle::Left(const std::map<std::string, Record>& records,
                                         const std::string& key, Clock::time_point now) {
    const auto found = records.find(key);
    if (found == records.end() || found->second.paused_until <= now) return std::chrono::seconds(0);
    // Rounded up, so that a client that waits as told finds the pause over.
    return std::chrono::ceil<std::chrono::seconds>(found->second.paused_until - now);
}

std::chrono::seconds TokenThrottle::AddressWait(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Left(addresses_, address, now);
}

std::chrono::seconds TokenThrottle::AccountWait(const std::string& account, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Left(accounts_, account, now);
}

// Adds failures to the record, starting afresh when its last one is long
// past, and pauses it once they are more than the free ones.
void TokenThrottle::Count(Record& record, unsigned failures, Clock::time_point now) {
    if (record.failures != 0 && record.last_failure + kForgetTokenFailures <= now &&
        record.paused_until <= now)
        record = Record{};
    record.failures += failures;
    record.last_failure = now;
    if (record.failures <= kFreeTokenFailures) return;
    const unsigned doublings = std::min(record.failures - kFreeTokenFailures - 1, 16u);
    const auto pause = std::min(kFirstTokenPause * (1u << doublings), kLastTokenPause);
    record.paused_until = std::max(record.paused_until, now + pause);
}

bool TokenThrottle::MakeRoomForAddress(const std::string& address, Clock::time_point now) {
    if (addresses_.size() < kMaxAddresses || addresses_.count(address) != 0) return true;
    for (auto record = addresses_.begin(); record != addresses_.end();) {
        record = record->second.paused_until <= now ? addresses_.erase(record) : std::next(record);
    }
    return addresses_.size() < kMaxAddresses;
}

void TokenThrottle::Failed(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!MakeRoomForAddress(address, now)) return;
    Record& record = addresses_[address];
    Count(record, 1, now);
    // Those that paused the address have been paid for there.
    if (record.failures <= kFreeTokenFailures) ++record.uncharged;
}

void TokenThrottle::Succeeded(const std::string& address, const std::string& account,
                              Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = addresses_.find(address);
    if (found == addresses_.end() || found->second.uncharged == 0) return;
    Count(accounts_[account], found->second.uncharged, now);
    found->second.uncharged = 0;
}

}  // namespace cfdi33::sandbox
