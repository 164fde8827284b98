#include "tests/support/SessionStreamIo.h"

#include <boost/beast/http/write.hpp>

#include <cstddef>
#include <utility>

namespace cfdi33::testing {

void ReadRequestFrom(boost::asio::ip::tcp::socket& stream, boost::beast::flat_buffer& buffer,
                     RequestParser& parser, IoDone done) {
    AsyncReadRequest(stream, buffer, parser, std::move(done));
}

void WriteResponseTo(boost::asio::ip::tcp::socket& stream, ScriptedResponse& response,
                     IoDone done) {
    boost::beast::http::async_write(
        stream, response,
        [done = std::move(done)](boost::system::error_code ec, std::size_t) { done(ec); });
}

}  // namespace cfdi33::testing
