#include "sandbox/server/SessionStreamIo.h"

#include <boost/asio/write.hpp>

#include <utility>

namespace cfdi33::sandbox {

void WriteTo(TlsTcpStream& stream, const ReplyParts& parts, IoDone done) {
    boost::asio::async_write(stream, parts, std::move(done));
}

}  // namespace cfdi33::sandbox
