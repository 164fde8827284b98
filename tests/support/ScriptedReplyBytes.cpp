#include "tests/support/ScriptedReplyBytes.h"

// Beast's status header streams its names without including <ostream>.
#include <ostream>

#include <boost/beast/http/status.hpp>

#include <cstddef>
#include <random>

namespace cfdi33::testing {

namespace http = boost::beast::http;

std::string GarbageBytes() {
    std::mt19937 random(20240917u);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string junk(512, '\0');
    for (size_t i = 1; i < junk.size(); ++i) junk[i] = static_cast<char>(byte(random));
    return junk;
}

std::string HeadOnly(const ScriptedReply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " ";
    const auto reason = http::obsolete_reason(static_cast<http::status>(reply.status));
    head.append(reason.data(), reason.size()).append("\r\n");
    if (!reply.content_type.empty())
        head.append("Content-Type: ").append(reply.content_type).append("\r\n");
    for (const auto& [name, value] : reply.extra_headers)
        head.append(name).append(": ").append(value).append("\r\n");
    head.append("Content-Length: ").append(std::to_string(reply.body.size() + 4096));
    head.append("\r\n\r\n").append(reply.body);
    return head;
}

}  // namespace cfdi33::testing
