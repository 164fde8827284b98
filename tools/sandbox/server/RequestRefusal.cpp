/*
 * Turns requests that cannot be accepted into complete error replies, all built by one helper so
 * that they share the same JSON failure form. Parser errors, ambiguous headers and exhausted body
 * memory each have their own entry point. The first two return nullopt when there is nothing to
 * send, which after a parser error means no reply is due, but after a header check means the
 * header passed.
 */
#include "sandbox/server/RequestRefusal.h"

#include "sandbox/server/BodyMemory.h"

#include "sandbox/wire/ServiceError.h"
#include "sandbox/wire/WireReply.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/rfc7230.hpp>

#include <iterator>
#include <string>

namespace cfdi33::sandbox {
namespace {

namespace http = boost::beast::http;

HttpResponseData Refusal(unsigned status, const char* code, const char* message,
                         const std::string& detail) {
    HttpResponseData reply;
    reply.status = status;
    reply.body = FailReply({{code, message, detail}}).serialize();
    return reply;
}

HttpResponseData BadFraming(const std::string& detail) {
    return Refusal(400, error_code::kMalformedRequest, "The request is malformed", detail);
}

}  // namespace

std::optional<HttpResponseData> RefusalForParseError(const boost::system::error_code& error) {
    // Error values are unique only within their category: a socket error may carry the same number
    // as a parser error. Any parser error would serve to fetch the category, and the cast below
    // relies on this test.
    if (error.category() != http::make_error_code(http::error::bad_method).category())
        return std::nullopt;
    switch (static_cast<http::error>(error.value())) {
        case http::error::end_of_stream:
        case http::error::partial_message:
        case http::error::short_read: return std::nullopt;
        case http::error::header_limit:
            return Refusal(431, error_code::kRequestTooLarge, "The request header is too large",
                           "at most " + std::to_string(kHeaderLimit) +
                               " bytes of request line and header fields");
        case http::error::body_limit:
            return Refusal(413, error_code::kRequestTooLarge, "The request body is too large",
                           "at most " + std::to_string(kBodyLimit) + " bytes");
        case http::error::bad_content_length:
            return BadFraming("Content-Length is not one decimal number, or comes with chunked");
        case http::error::bad_transfer_encoding:
            return BadFraming("Transfer-Encoding is repeated or comes with Content-Length");
        // Every other parser error counts as the client's malformed request and carries Beast's
        // own message as detail.
        default: return BadFraming(error.message());
    }
}

std::optional<HttpResponseData> RefusalForHeader(const boost::beast::http::fields& header) {
    const auto lengths = header.equal_range(http::field::content_length);
    // The empty range is tested first, since neither std::next nor the dereference is allowed on
    // it. Two fields, or one field such as "5, 5", are refused even when the numbers agree.
    if (lengths.first != lengths.second &&
        (std::next(lengths.first) != lengths.second ||
         lengths.first->value().find(',') != boost::beast::string_view::npos))
        return BadFraming("Content-Length is given more than once");
    const auto codings = header.equal_range(http::field::transfer_encoding);
    if (codings.first == codings.second) return std::nullopt;
    // Walks all fields in order, so the last coding of the last field decides: "gzip, chunked"
    // passes and "chunked, gzip" is refused. A field value without any coding leaves last empty,
    // which is refused too.
    std::string last;
    for (auto field = codings.first; field != codings.second; ++field)
        for (auto coding : http::token_list(field->value())) last = std::string(coding);
    if (!boost::beast::iequals(last, "chunked"))
        return BadFraming("the last Transfer-Encoding must be chunked");
    return std::nullopt;
}

// The ceiling is in bytes and is shown in whole MiB, rounded down: 67108864 reads as 64.
HttpResponseData RefusalForBodyMemory(uint64_t ceiling) {
    HttpResponseData reply = Refusal(
        503, error_code::kLargeBodiesBusy, "Too many large requests at once",
        "request bodies together may take " + std::to_string(ceiling / (uint64_t{1024} * 1024)) +
            " MiB; retry later or send a body of at most " + std::to_string(kSmallBody) + " bytes");
    reply.headers.emplace_back("Retry-After", "1");
    return reply;
}

}  // namespace cfdi33::sandbox
