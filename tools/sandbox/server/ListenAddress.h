// The address the sandbox listens on, as given on its command line.
#ifndef CFDI33_TOOLS_SANDBOX_LISTENADDRESS_H
#define CFDI33_TOOLS_SANDBOX_LISTENADDRESS_H

#include <boost/asio/ip/tcp.hpp>

#include <string>

namespace cfdi33::sandbox {

// "HOST:PORT" with a literal IPv4 address, or "[IPv6]:PORT". Throws
// std::invalid_argument otherwise.
boost::asio::ip::tcp::endpoint ParseListenAddress(const std::string& text);

}  // namespace cfdi33::sandbox

#endif
