// Opens an acceptor on a loopback address (127.0.0.1 unless told otherwise)
// with a port the OS chooses, for the test servers of this folder.
#ifndef CFDI33_TESTS_SUPPORT_LOOPBACKACCEPTOR_H
#define CFDI33_TESTS_SUPPORT_LOOPBACKACCEPTOR_H

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>

namespace cfdi33::testing {

// Returns the port the acceptor now listens on.
inline uint16_t ListenOnLoopback(boost::asio::ip::tcp::acceptor& acceptor,
                                 const char* address = "127.0.0.1") {
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address_v4(address), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(boost::asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor.local_endpoint().port();
}

}  // namespace cfdi33::testing

#endif
