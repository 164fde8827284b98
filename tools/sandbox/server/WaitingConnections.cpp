/*
 * Keeps waiting connections by ticket without owning them, so that TakeOldest can hand over the
 * longest-waiting one that still exists.
 */
#include "server/WaitingConnections.h"

#include <utility>

namespace cfdi33::sandbox {

void WaitingConnections::Add(uint64_t ticket, std::weak_ptr<WaitingConnection> connection,
                             Clock::time_point since) {
    entries_.emplace(ticket, Entry{std::move(connection), since});
}

void WaitingConnections::Remove(uint64_t ticket) { entries_.erase(ticket); }

std::shared_ptr<WaitingConnection> WaitingConnections::TakeOldest(Clock::time_point latest) {
    while (!entries_.empty() && entries_.begin()->second.since <= latest) {
        // A connection destroyed meanwhile locks to null; its entry is dropped and the next oldest
        // is tried.
        auto connection = entries_.begin()->second.connection.lock();
        entries_.erase(entries_.begin());
        if (connection) return connection;
    }
    return nullptr;
}

}  // namespace cfdi33::sandbox
