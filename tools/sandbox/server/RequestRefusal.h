// The size limits of one request, and the replies to requests that break
// them or whose framing cannot be trusted. After such a reply the connection
// ends: where the next request would begin is no longer known.
#ifndef CFDI33_TOOLS_SANDBOX_REQUESTREFUSAL_H
#define CFDI33_TOOLS_SANDBOX_REQUESTREFUSAL_H

#include "sandbox/server/HttpExchange.h"

#include <boost/beast/http/fields.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <optional>

namespace cfdi33::sandbox {

// Request line and header fields together.
inline constexpr uint32_t kHeaderLimit = 16 * 1024;
inline constexpr uint64_t kBodyLimit = uint64_t{16} * 1024 * 1024;

// 400, 413 or 431 for an error of the request parser; nullopt for errors
// that leave nobody to answer (end of stream, time-out, reset).
std::optional<HttpResponseData> RefusalForParseError(const boost::system::error_code& error);

// 400 for a header the parser takes but that could be read in two ways: a
// Content-Length given more than once or as a list, a Transfer-Encoding
// whose last coding is not chunked.
std::optional<HttpResponseData> RefusalForHeader(const boost::beast::http::fields& header);

// 503 with Retry-After for a large body while the memory for bodies is taken.
HttpResponseData RefusalForBodyMemory(uint64_t ceiling);

}  // namespace cfdi33::sandbox

#endif
