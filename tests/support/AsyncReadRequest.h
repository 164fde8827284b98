#ifndef CFDI33_TESTS_SUPPORT_ASYNCREADREQUEST_H
#define CFDI33_TESTS_SUPPORT_ASYNCREADREQUEST_H

#include <boost/asio/buffer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace cfdi33::testing {

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// Large enough for any document a test posts.
constexpr std::uint64_t kRequestBodyLimit = 64u * 1024 * 1024;

// Reads one whole request into `parser`, answering "Expect: 100-continue" first so
// clients that wait for it don't stall. `handler(error_code)` is called once.
template <class Stream, class Handler>
void AsyncReadRequest(Stream& stream, boost::beast::flat_buffer& buffer, RequestParser& parser,
                      Handler handler) {
    // Must be set before the header is read, because Beast checks a declared Content-Length
    // against the limit while parsing it; its default for requests is only 1 MB.
    parser.body_limit(kRequestBodyLimit);
    boost::beast::http::async_read_header(
        stream, buffer, parser,
        [&stream, &buffer, &parser, handler = std::move(handler)](boost::beast::error_code ec,
                                                                  std::size_t) mutable {
            if (ec) return handler(ec);
            auto read_body = [&stream, &buffer, &parser, handler = std::move(handler)](
                                 boost::beast::error_code write_ec, std::size_t) mutable {
                if (write_ec) return handler(write_ec);
                // Needs the same buffer as the header read, which may already have taken in the
                // first bytes of the body.
                boost::beast::http::async_read(
                    stream, buffer, parser,
                    [handler = std::move(handler)](boost::beast::error_code read_ec,
                                                   std::size_t) mutable { handler(read_ec); });
            };
            // An absent field reads as an empty string, so such requests go straight to the body.
            if (boost::beast::iequals(parser.get()[boost::beast::http::field::expect],
                                      "100-continue")) {
                // Static because the asynchronous write only refers to these bytes. The size minus
                // one leaves out the terminating zero.
                static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                boost::asio::async_write(stream,
                                         boost::asio::buffer(kContinue, sizeof kContinue - 1),
                                         std::move(read_body));
            } else {
                read_body(boost::beast::error_code(), 0);
            }
        });
}

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_ASYNCREADREQUEST_H
