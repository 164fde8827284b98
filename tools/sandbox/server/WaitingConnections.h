// The connections that wait on their clients, longest waiting first: for a
// request to begin, for the rest of a request's head, or for a body that has
// fallen behind its minimum rate. When every slot is taken and a new client
// waits, one of them is closed to make room. Used on the accepting strand only.
#ifndef CFDI33_TOOLS_SANDBOX_WAITINGCONNECTIONS_H
#define CFDI33_TOOLS_SANDBOX_WAITINGCONNECTIONS_H

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace cfdi33::sandbox {

enum class Wait { ForRequest, ForHead, ForBody };

class WaitingConnection {
public:
    // Closes the connection if it still waits as it did when it was listed.
    // Called on any thread.
    virtual void CloseIfStillWaiting(Wait what) = 0;

protected:
    virtual ~WaitingConnection() = default;
};

class WaitingConnections {
public:
    using Clock = std::chrono::steady_clock;

    // `since` is when the wait began: for a body, the moment up to which its
    // bytes kept up with the minimum rate, so that it may lie in the past.
    void Add(uint64_t ticket, std::weak_ptr<WaitingConnection> connection, Clock::time_point since);
    void Remove(uint64_t ticket);
    // The longest waiting connection still open, if it has waited since
    // `latest` or longer, no longer in the set; null when there is none.
    std::shared_ptr<WaitingConnection> TakeOldest(Clock::time_point latest);
    // When the longest waiting one began to wait; nullopt when none waits.
    std::optional<Clock::time_point> OldestSince() const;

private:
    // Ordered by the time the wait began, tickets breaking ties.
    using Key = std::pair<Clock::time_point, uint64_t>;
    std::map<Key, std::weak_ptr<WaitingConnection>> by_since_;
    std::map<uint64_t, Clock::time_point> since_of_ticket_;
};

}  // namespace cfdi33::sandbox

#endif
