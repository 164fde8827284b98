#include "sandbox/services/StatusQuery.h"

#include "sandbox/wire/ServiceError.h"

#include <cmath>
#include <cstdlib>

namespace cfdi33::sandbox {
namespace {

std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here: substr would throw if it were given npos as its start.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the percent sign, so "%4" at the end of the text is
        // kept as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            char hex[3] = {text[i + 1], text[i + 2], 0};
            char* end = nullptr;
            long value = std::strtol(hex, &end, 16);
            // Both characters must have been read as hex: "%41" becomes "A", while "%4G" stops
            // after one digit and is copied literally.
            if (end == hex + 2) {
                out += static_cast<char>(value);
                i += 2;
                continue;
            }
        }
        out += text[i] == '+' ? ' ' : text[i];
    }
    return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again:
    // "&amp;amp;" becomes "&amp;" and not "&".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

StatusQuery ParseStatusQuery(const std::string& text) {
    std::string query = Trim(text);
    auto mark = query.find('?');
    if (mark != std::string::npos) query = query.substr(mark + 1);
    // Must precede the split; otherwise "&amp;rr=X" would produce the key "amp;rr" and the
    // receiver would count as missing.
    ReplaceAll(query, "&amp;", "&");
    StatusQuery result;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const auto equals = pair.find('=');
        // Pairs without an equals sign, including empty ones from a doubled or trailing ampersand,
        // are skipped. Unknown keys are ignored too, and a repeated key keeps its last value.
        if (equals != std::string::npos) {
            const std::string key = pair.substr(0, equals);
            const std::string value = Trim(PercentDecode(pair.substr(equals + 1)));
            if (key == "re")
                result.issuer_rfc = value;
            else if (key == "rr")
                result.receiver_rfc = value;
            else if (key == "tt")
                result.total = value;
            else if (key == "id")
                result.uuid = value;
        }
        start = end + 1;
    }
    if (result.issuer_rfc.empty() || result.receiver_rfc.empty() || result.total.empty() ||
        result.uuid.empty())
        throw RequestRejected(error_code::kStatusQueryMalformed, "The status query is malformed",
                              "expected ?re=ISSUER&rr=RECEIVER&tt=TOTAL&id=UUID");
    return result;
}

bool SameTotal(const std::string& a, const std::string& b) {
    char* end_a = nullptr;
    char* end_b = nullptr;
    double x = std::strtod(a.c_str(), &end_a);
    double y = std::strtod(b.c_str(), &end_b);
    // Text that does not begin with a number equals nothing, not even the identical text.
    if (end_a == a.c_str() || end_b == b.c_str()) return false;
    // The small tolerance absorbs rounding in the doubles; amounts a cent apart, such as 3300.00
    // and 3300.01, still differ.
    return std::fabs(x - y) < 0.000001;
}

}  // namespace cfdi33::sandbox
