#include "tests/support/SessionStreamIo.h"

#include <boost/beast/http/write.hpp>

#include <cstddef>
#include <utility>

namespace cfdi33::testing {

void WriteResponseTo(TlsSocketStream& stream, ScriptedResponse& response, IoDone done) {
    boost::beast::http::async_write(
        stream, response,
        [done = std::move(done)](boost::system::error_code ec, std::size_t) { done(ec); });
}

}  // namespace cfdi33::testing
