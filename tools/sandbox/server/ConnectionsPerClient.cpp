#include "sandbox/server/ConnectionsPerClient.h"

namespace cfdi33::sandbox {

bool ConnectionsPerClient::TryAdd(const boost::asio::ip::address& client) {
    unsigned& count = counts_[client];
    if (count >= cap_) return false;
    ++count;
    return true;
}

void ConnectionsPerClient::Remove(const boost::asio::ip::address& client) {
    const auto found = counts_.find(client);
    if (found == counts_.end()) return;
    // Addresses without connections are dropped, so the map holds only live ones.
    if (--found->second == 0) counts_.erase(found);
}

}  // namespace cfdi33::sandbox
