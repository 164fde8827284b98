// The connections that wait on their clients, oldest first: for a request to
// begin, or for the rest of a request's head. When every slot is taken and a
// new client waits, the one that has waited longest is closed to make room.
// Used on the accepting strand only.
#ifndef CFDI33_TOOLS_SANDBOX_WAITINGCONNECTIONS_H
#define CFDI33_TOOLS_SANDBOX_WAITINGCONNECTIONS_H

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

namespace cfdi33::sandbox {

enum class Wait { ForRequest, ForHead };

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

    // Tickets rise with time, so the smallest is the oldest.
    void Add(uint64_t ticket, std::weak_ptr<WaitingConnection> connection, Clock::time_point since);
    void Remove(uint64_t ticket);
    // The oldest connection still open, if it has waited since `latest` or
    // longer, no longer in the set; null when there is none.
    std::shared_ptr<WaitingConnection> TakeOldest(Clock::time_point latest);

private:
    struct Entry {
        std::weak_ptr<WaitingConnection> connection;
        Clock::time_point since;
    };
    std::map<uint64_t, Entry> entries_;
};

}  // namespace cfdi33::sandbox

#endif
