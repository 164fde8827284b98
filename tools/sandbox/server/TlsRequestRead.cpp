#include "sandbox/server/SessionStreamIo.h"

#include <boost/beast/http/read.hpp>

#include <utility>

namespace cfdi33::sandbox {

void ReadSomeFrom(TlsTcpStream& stream, boost::asio::mutable_buffer into, IoDone done) {
    stream.async_read_some(into, std::move(done));
}

void ReadHeaderFrom(TlsTcpStream& stream, boost::beast::flat_buffer& buffer, RequestParser& parser,
                    IoDone done) {
    boost::beast::http::async_read_header(stream, buffer, parser, std::move(done));
}

void ReadBodyFrom(TlsTcpStream& stream, boost::beast::flat_buffer& buffer, RequestParser& parser,
                  IoDone done) {
    boost::beast::http::async_read_some(stream, buffer, parser, std::move(done));
}

}  // namespace cfdi33::sandbox
