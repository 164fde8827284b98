// Slows down guessing of tokens: per client address, the first few invalid
// tokens are answered as usual, after that each one makes the address wait,
// twice as long as the last time, before any token of it is looked at again.
// A valid token clears the address's record.
#ifndef CFDI33_TOOLS_SANDBOX_TOKENTHROTTLE_H
#define CFDI33_TOOLS_SANDBOX_TOKENTHROTTLE_H

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace cfdi33::sandbox {

// Tests and batch runs send a wrong token now and then; ten in a row is no mistake.
inline constexpr unsigned kFreeTokenFailures = 10;
inline constexpr std::chrono::seconds kFirstTokenPause{1};
inline constexpr std::chrono::seconds kLastTokenPause{60};

class TokenThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // How long the address must still wait; zero when its token may be checked.
    std::chrono::seconds Wait(const std::string& address, Clock::time_point now);
    void Failed(const std::string& address, Clock::time_point now);
    void Succeeded(const std::string& address);

private:
    struct Record {
        unsigned failures = 0;
        Clock::time_point paused_until;
    };
    // Past this many addresses, those no longer paused are forgotten, so that
    // a client with many addresses cannot grow the table without bound.
    static constexpr size_t kMaxAddresses = 65536;

    std::mutex mutex_;
    std::map<std::string, Record> records_;
};

}  // namespace cfdi33::sandbox

#endif
