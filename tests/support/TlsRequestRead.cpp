#include "tests/support/SessionStreamIo.h"

#include <utility>

namespace cfdi33::testing {

void ReadRequestFrom(TlsSocketStream& stream, boost::beast::flat_buffer& buffer,
                     RequestParser& parser, IoDone done) {
    AsyncReadRequest(stream, buffer, parser, std::move(done));
}

}  // namespace cfdi33::testing
