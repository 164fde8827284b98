// The two HTTP operations of a loopback session, reading a request and
// writing a response, for each stream it runs over. They take a type-erased
// completion so that Beast's parser and serializer are instantiated once per
// stream in a file of their own instead of all in the session's.
#ifndef CFDI33_TESTS_SUPPORT_SESSIONSTREAMIO_H
#define CFDI33_TESTS_SUPPORT_SESSIONSTREAMIO_H

#include "tests/support/AsyncReadRequest.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/system/error_code.hpp>

#include <functional>

namespace cfdi33::testing {

using TlsSocketStream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;
using ScriptedResponse = boost::beast::http::response<boost::beast::http::string_body>;
using IoDone = std::function<void(boost::system::error_code)>;

void ReadRequestFrom(boost::asio::ip::tcp::socket& stream, boost::beast::flat_buffer& buffer,
                     RequestParser& parser, IoDone done);
void ReadRequestFrom(TlsSocketStream& stream, boost::beast::flat_buffer& buffer,
                     RequestParser& parser, IoDone done);

void WriteResponseTo(boost::asio::ip::tcp::socket& stream, ScriptedResponse& response, IoDone done);
void WriteResponseTo(TlsSocketStream& stream, ScriptedResponse& response, IoDone done);

}  // namespace cfdi33::testing

#endif
