/*
 * Keeps weak references in a map ordered by ticket, so the first entry is the oldest and the set
 * keeps no connection alive.
 */
#include "IdleConnections.h"

#include <utility>

namespace cfdi33::sandbox {

void IdleConnections::Add(uint64_t ticket, std::weak_ptr<IdleConnection> connection) {
    connections_.emplace(ticket, std::move(connection));
}

void IdleConnections::Remove(uint64_t ticket) { connections_.erase(ticket); }

std::shared_ptr<IdleConnection> IdleConnections::TakeOldest() {
    while (!connections_.empty()) {
        auto connection = connections_.begin()->second.lock();
        // Erased even when the connection is already gone.
        connections_.erase(connections_.begin());
        if (connection) return connection;
    }
    return nullptr;
}

}  // namespace cfdi33::sandbox
