// The reading and writing of a listener's session, for each stream it runs
// over. They take a type-erased completion so that Beast's parser and the
// stream's read and write operations are instantiated once per stream in a
// file of their own instead of all in the session's.
#ifndef CFDI33_TOOLS_SANDBOX_SESSIONSTREAMIO_H
#define CFDI33_TOOLS_SANDBOX_SESSIONSTREAMIO_H

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/system/error_code.hpp>

#include <array>
#include <cstddef>
#include <functional>

namespace cfdi33::sandbox {

using TlsTcpStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
using IoDone = std::function<void(boost::system::error_code, std::size_t)>;
// A reply's head and body, written one after the other.
using ReplyParts = std::array<boost::asio::const_buffer, 2>;

// Whatever bytes come first, into the buffer's free space.
void ReadSomeFrom(boost::beast::tcp_stream& stream, boost::asio::mutable_buffer into, IoDone done);
void ReadSomeFrom(TlsTcpStream& stream, boost::asio::mutable_buffer into, IoDone done);

void ReadHeaderFrom(boost::beast::tcp_stream& stream, boost::beast::flat_buffer& buffer,
                    RequestParser& parser, IoDone done);
void ReadHeaderFrom(TlsTcpStream& stream, boost::beast::flat_buffer& buffer, RequestParser& parser,
                    IoDone done);

// At most one read's worth of the body.
void ReadBodyFrom(boost::beast::tcp_stream& stream, boost::beast::flat_buffer& buffer,
                  RequestParser& parser, IoDone done);
void ReadBodyFrom(TlsTcpStream& stream, boost::beast::flat_buffer& buffer, RequestParser& parser,
                  IoDone done);

void WriteTo(boost::beast::tcp_stream& stream, const ReplyParts& parts, IoDone done);
void WriteTo(TlsTcpStream& stream, const ReplyParts& parts, IoDone done);

}  // namespace cfdi33::sandbox

#endif
