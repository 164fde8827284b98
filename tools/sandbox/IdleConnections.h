// The connections that wait for a request to begin, oldest first: when every
// slot is taken and a new client waits, the one waiting longest for nothing
// is closed to make room. Used on the accepting strand only.
#ifndef CFDI33_TOOLS_SANDBOX_IDLECONNECTIONS_H
#define CFDI33_TOOLS_SANDBOX_IDLECONNECTIONS_H

#include <cstdint>
#include <map>
#include <memory>

namespace cfdi33::sandbox {

class IdleConnection {
public:
    // Closes the connection unless a request has begun on it meanwhile.
    // Called on any thread.
    virtual void CloseIfIdle() = 0;

protected:
    virtual ~IdleConnection() = default;
};

class IdleConnections {
public:
    // Tickets rise with time, so the smallest is the oldest.
    void Add(uint64_t ticket, std::weak_ptr<IdleConnection> connection);
    void Remove(uint64_t ticket);
    // The oldest connection still open, no longer in the set; null when none.
    std::shared_ptr<IdleConnection> TakeOldest();

private:
    std::map<uint64_t, std::weak_ptr<IdleConnection>> connections_;
};

}  // namespace cfdi33::sandbox

#endif
