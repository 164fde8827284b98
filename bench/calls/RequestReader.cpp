/*
 * Gathers socket data until the blank line shows where the head ends, then uses the head's
 * Content-Length to tell when the body is complete.
 */
#include "bench/calls/RequestReader.h"

#include "common/AsciiLower.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>

namespace cfdi33::bench {
using tools::AsciiLower;

std::string HeaderValue(const std::string& head, const std::string& name) {
    // The leading line break ties the match to the start of a header line, so neither the request
    // line nor the tail of a longer name matches.
    const std::string key = "\r\n" + AsciiLower(name) + ":";
    const auto at = AsciiLower(head).find(key);
    if (at == std::string::npos) return {};
    const auto start = head.find_first_not_of(' ', at + key.size());
    if (start == std::string::npos) return {};
    // The last header has no line break after it; end is then npos and substr runs to the end of
    // head.
    const auto end = head.find("\r\n", start);
    return head.substr(start, end - start);
}

std::optional<HttpRequest> ReadRequest(int fd) {
    std::string data;
    char buffer[65536];
    std::size_t head_end = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return std::nullopt;
        data.append(buffer, static_cast<std::size_t>(got));
        if (head_end == std::string::npos) {
            // Searches everything received so far, since the blank line may be split between two
            // reads.
            head_end = data.find("\r\n\r\n");
            if (head_end == std::string::npos) continue;
            length = std::strtoul(HeaderValue(data.substr(0, head_end), "Content-Length").c_str(),
                                  nullptr, 10);
        }
        // With head_end 100 and length 20, the request is complete at 124 bytes; anything beyond
        // is dropped.
        if (data.size() >= head_end + 4 + length)
            return HttpRequest{data.substr(0, head_end), data.substr(head_end + 4, length)};
    }
}

}  // namespace cfdi33::bench
