#include "sandbox/server/WaitingConnections.h"

#include <utility>

namespace cfdi33::sandbox {

void WaitingConnections::Add(uint64_t ticket, std::weak_ptr<WaitingConnection> connection,
                             Clock::time_point since) {
    if (!since_of_ticket_.emplace(ticket, since).second) return;
    by_since_.emplace(Key{since, ticket}, std::move(connection));
}

void WaitingConnections::Remove(uint64_t ticket) {
    const auto found = since_of_ticket_.find(ticket);
    if (found == since_of_ticket_.end()) return;
    by_since_.erase(Key{found->second, ticket});
    since_of_ticket_.erase(found);
}

std::shared_ptr<WaitingConnection> WaitingConnections::TakeOldest(Clock::time_point latest) {
    while (!by_since_.empty() && by_since_.begin()->first.first <= latest) {
        auto connection = by_since_.begin()->second.lock();
        since_of_ticket_.erase(by_since_.begin()->first.second);
        by_since_.erase(by_since_.begin());
        if (connection) return connection;
    }
    return nullptr;
}

std::optional<WaitingConnections::Clock::time_point> WaitingConnections::OldestSince() const {
    if (by_since_.empty()) return std::nullopt;
    return by_since_.begin()->first.first;
}

}  // namespace cfdi33::sandbox
