// Faults to inject for testing clients: which requests get one and what it is.
// Off unless asked for, and deterministic: fractions draw from a generator
// seeded with a fixed value unless another seed is given.
#ifndef CFDI33_TOOLS_SANDBOX_FAULTPLAN_H
#define CFDI33_TOOLS_SANDBOX_FAULTPLAN_H

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace cfdi33::sandbox {

enum class FaultKind {
    Status,       // reply with this HTTP status (and a small JSON body); the request is not served
    ContentType,  // reply 200 with an HTML body and this content type; not served
    BrokenBody,   // reply 200, "application/json", a truncated JSON body; not served
    Delay,        // wait this many milliseconds, then serve normally
    Drip,         // serve, then write the reply one byte at a time, this many milliseconds apart
    Drop,         // close the connection without a reply; not served
    Reset,        // abort the connection (TCP reset) without a reply; not served
    LoseReply,    // serve (state changes), then close without a reply
};

struct FaultRule {
    FaultKind kind = FaultKind::Status;
    unsigned status = 503;
    std::string content_type = "text/html";
    unsigned milliseconds = 0;
    enum class Selector { All, First, Every, Fraction } selector = Selector::All;
    uint64_t count = 0;   // First: the first N requests; Every: every N-th request
    double fraction = 0;  // Fraction: the share of requests
};

// "KIND[=VALUE][@SELECTOR]": KIND one of status=CODE, content-type=TYPE,
// broken-body, delay=MS, drip=MS, drop, reset, lose-reply; SELECTOR one of
// first:N, every:N, fraction:F (default: every request). Throws
// std::invalid_argument with a readable reason.
FaultRule ParseFaultRule(const std::string& spec);

class FaultPlan {
public:
    explicit FaultPlan(std::vector<FaultRule> rules = {}, uint64_t seed = 0);

    // Called once per request, in arrival order: the first rule that selects
    // this request, if any.
    std::optional<FaultRule> Next();

private:
    std::vector<FaultRule> rules_;
    std::mutex mutex_;
    uint64_t requests_ = 0;
    std::mt19937_64 random_;
};

}  // namespace cfdi33::sandbox

#endif
