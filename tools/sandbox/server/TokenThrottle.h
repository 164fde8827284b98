// Slows down guessing of tokens. Invalid tokens are counted per client
// address; the first few are answered as usual, after that each one makes
// the address wait, twice as long as the last time, before any token of it
// is looked at again. A valid token clears nothing: the free invalid tokens
// its address sent before it are charged to its account, which waits alike
// once they are more than the free ones, so that an account cannot guess
// others' tokens from many addresses between its own valid requests. A count
// is forgotten once no invalid token has been added to it for a while.
#ifndef CFDI33_TOOLS_SANDBOX_TOKENTHROTTLE_H
#define CFDI33_TOOLS_SANDBOX_TOKENTHROTTLE_H

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace cfdi33::sandbox {

// Tests and batch runs send a wrong token now and then; ten close together is no mistake.
inline constexpr unsigned kFreeTokenFailures = 10;
inline constexpr std::chrono::seconds kFirstTokenPause{1};
inline constexpr std::chrono::seconds kLastTokenPause{60};
inline constexpr std::chrono::minutes kForgetTokenFailures{10};

class TokenThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // How long the address, or the account, must still wait; zero when its
    // token may be checked (or, for the account, used).
    std::chrono::seconds AddressWait(const std::string& address, Clock::time_point now);
    std::chrono::seconds AccountWait(const std::string& account, Clock::time_point now);
    // An invalid token from the address.
    void Failed(const std::string& address, Clock::time_point now);
    // A valid token of the account from the address.
    void Succeeded(const std::string& address, const std::string& account, Clock::time_point now);

private:
    struct Record {
        unsigned failures = 0;
        // Of the free failures, those not yet charged to an account (addresses only).
        unsigned uncharged = 0;
        Clock::time_point last_failure;
        Clock::time_point paused_until;
    };
    // Past this many addresses, those no longer paused are forgotten, so that
    // a client with many addresses cannot grow the table without bound.
    static constexpr size_t kMaxAddresses = 65536;

    static std::chrono::seconds Left(const std::map<std::string, Record>& records,
                                     const std::string& key, Clock::time_point now);
    static void Count(Record& record, unsigned failures, Clock::time_point now);
    bool MakeRoomForAddress(const std::string& address, Clock::time_point now);

    std::mutex mutex_;
    std::map<std::string, Record> addresses_;
    std::map<std::string, Record> accounts_;
};

}  // namespace cfdi33::sandbox

#endif
