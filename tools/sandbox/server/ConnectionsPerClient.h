// How many connections each client address holds, against a cap, so that one
// address cannot take every slot of the server. Used on the accepting strand
// only.
#ifndef CFDI33_TOOLS_SANDBOX_CONNECTIONSPERCLIENT_H
#define CFDI33_TOOLS_SANDBOX_CONNECTIONSPERCLIENT_H

#include <boost/asio/ip/address.hpp>

#include <map>

namespace cfdi33::sandbox {

class ConnectionsPerClient {
public:
    explicit ConnectionsPerClient(unsigned cap) : cap_(cap == 0 ? 1 : cap) {}

    // Counts one more connection of the address, or returns false when it
    // already holds the cap.
    bool TryAdd(const boost::asio::ip::address& client);
    void Remove(const boost::asio::ip::address& client);

private:
    unsigned cap_;
    std::map<boost::asio::ip::address, unsigned> counts_;
};

}  // namespace cfdi33::sandbox

#endif
