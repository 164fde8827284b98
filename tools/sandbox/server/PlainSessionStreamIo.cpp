/*
 * Forwards a session's reads and writes on an unencrypted stream to Asio and Beast, which report
 * through done. A header read may also pull body bytes into the buffer, so the body reads must go
 * on with the same buffer and parser.
 */
#include "sandbox/server/SessionStreamIo.h"

#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

#include <utility>

namespace cfdi33::sandbox {

void ReadSomeFrom(boost::beast::tcp_stream& stream, boost::asio::mutable_buffer into, IoDone done) {
    stream.async_read_some(into, std::move(done));
}

void ReadHeaderFrom(boost::beast::tcp_stream& stream, boost::beast::flat_buffer& buffer,
                    RequestParser& parser, IoDone done) {
    boost::beast::http::async_read_header(stream, buffer, parser, std::move(done));
}

void ReadBodyFrom(boost::beast::tcp_stream& stream, boost::beast::flat_buffer& buffer,
                  RequestParser& parser, IoDone done) {
    boost::beast::http::async_read_some(stream, buffer, parser, std::move(done));
}

// Completes once both parts are written or an error occurs; the memory they point at must stay
// valid until then.
void WriteTo(boost::beast::tcp_stream& stream, const ReplyParts& parts, IoDone done) {
    boost::asio::async_write(stream, parts, std::move(done));
}

}  // namespace cfdi33::sandbox
