/*
 * Splits a listen argument into host and port text, then converts each half and reports every bad
 * input as std::invalid_argument. Host names are not resolved.
 */
#include "sandbox/server/ListenAddress.h"

#include <boost/asio/ip/address.hpp>
#include <boost/system/error_code.hpp>

#include <stdexcept>

namespace cfdi33::sandbox {

boost::asio::ip::tcp::endpoint ParseListenAddress(const std::string& text) {
    std::string host;
    std::string port;
    if (!text.empty() && text[0] == '[') {
        // For [::1]:8080 the mark is found at 4, which gives host ::1 and port 8080.
        auto close = text.find("]:");
        if (close == std::string::npos)
            throw std::invalid_argument("expected [IPv6]:PORT, such as [::1]:8080");
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string::npos)
            throw std::invalid_argument(
                "give a literal IP address and port, such as 127.0.0.1:8080");
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(host, ec);
    if (ec)
        throw std::invalid_argument("give a literal IP address and port, such as 127.0.0.1:8080");
    size_t used = 0;
    unsigned long number = 0;
    try {
        number = std::stoul(port, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // A failed conversion leaves used at 0 and trailing text leaves it short (80x gives 2 of 3),
    // so one comparison catches both. An empty port needs its own test, because there 0 equals the
    // size.
    if (port.empty() || used != port.size() || number > 65535)
        throw std::invalid_argument("\"" + port + "\" is not a port number (0 to 65535)");
    return {address, static_cast<unsigned short>(number)};
}

}  // namespace cfdi33::sandbox
