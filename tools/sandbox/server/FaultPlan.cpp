/*
 * Turns the text form of a fault into a checked rule, then decides for each request which rule
 * applies. Parsing splits off the selector at the '@' and then the value at the '=', and reports
 * bad input as std::invalid_argument quoting the whole text. The plan keeps the rules in the order
 * given, with one request counter and one random generator that all connections share under a
 * mutex. A session asks it once a request has been read in full, so requests refused earlier are
 * not counted.
 */
#include "sandbox/server/FaultPlan.h"

#include <stdexcept>

namespace cfdi33::sandbox {
namespace {

uint64_t ParseCount(const std::string& text, const std::string& spec) {
    size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(text, &used);
    } catch (const std::exception&) {
        // Failed and overflowing conversions join the check below, since no non-empty text has
        // length 0. Trailing text fails there too: "12x" gives used 2 against size 3.
        used = 0;
    }
    // stoull accepts a minus sign and wraps the value, hence the test for '-'. Zero is refused
    // because Next() takes a remainder by the count.
    if (used != text.size() || text.empty() || text[0] == '-' || value == 0)
        throw std::invalid_argument("fault \"" + spec + "\": \"" + text +
                                    "\" is not a positive number");
    return value;
}

}  // namespace

FaultRule ParseFaultRule(const std::string& spec) {
    FaultRule rule;
    std::string kind = spec;
    const auto at = spec.find('@');
    if (at != std::string::npos) {
        kind = spec.substr(0, at);
        const std::string selector = spec.substr(at + 1);
        const auto colon = selector.find(':');
        // Without a colon this is the whole selector and the value is empty, which the number
        // checks then refuse.
        const std::string name = selector.substr(0, colon);
        const std::string value =
            colon == std::string::npos ? std::string() : selector.substr(colon + 1);
        if (name == "first") {
            rule.selector = FaultRule::Selector::First;
            rule.count = ParseCount(value, spec);
        } else if (name == "every") {
            rule.selector = FaultRule::Selector::Every;
            rule.count = ParseCount(value, spec);
        } else if (name == "fraction") {
            rule.selector = FaultRule::Selector::Fraction;
            size_t used = 0;
            try {
                rule.fraction = std::stod(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // Written as a negated range so that "nan", which stod accepts, fails as well.
            if (used != value.size() || value.empty() || !(rule.fraction > 0 && rule.fraction <= 1))
                throw std::invalid_argument("fault \"" + spec +
                                            "\": the fraction must be in (0, 1]");
        } else {
            throw std::invalid_argument("fault \"" + spec +
                                        "\": selector must be first:N, every:N or fraction:F");
        }
    }
    // Only the first '=' splits, so "content-type=text/html; charset=utf-8" keeps "text/html;
    // charset=utf-8" as its value.
    const auto equals = kind.find('=');
    const std::string name = kind.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : kind.substr(equals + 1);
    const bool has_value = equals != std::string::npos;
    // Goes by the presence of '=', not by the text after it: "drop=" is refused although its value
    // is empty.
    auto need_value = [&](bool wanted) {
        if (wanted != has_value)
            throw std::invalid_argument("fault \"" + spec + "\": " + name +
                                        (wanted ? " needs a value" : " takes no value"));
    };
    if (name == "status") {
        need_value(true);
        rule.kind = FaultKind::Status;
        rule.status = static_cast<unsigned>(ParseCount(value, spec));
        if (rule.status < 100 || rule.status > 999)
            throw std::invalid_argument("fault \"" + spec + "\": the status must be 100 to 999");
    } else if (name == "content-type") {
        need_value(true);
        rule.kind = FaultKind::ContentType;
        if (value.find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument("fault \"" + spec +
                                        "\": the content type must be one line");
        rule.content_type = value;
    } else if (name == "broken-body") {
        need_value(false);
        rule.kind = FaultKind::BrokenBody;
    } else if (name == "delay" || name == "drip") {
        need_value(true);
        rule.kind = name == "delay" ? FaultKind::Delay : FaultKind::Drip;
        // Never 0 as written in the text: a session takes a drip of 0 milliseconds as an ordinary
        // reply.
        rule.milliseconds = static_cast<unsigned>(ParseCount(value, spec));
    } else if (name == "drop" || name == "reset" || name == "lose-reply") {
        need_value(false);
        rule.kind = name == "drop"    ? FaultKind::Drop
                    : name == "reset" ? FaultKind::Reset
                                      : FaultKind::LoseReply;
    } else {
        throw std::invalid_argument("fault \"" + spec + "\": unknown kind \"" + name + "\"");
    }
    return rule;
}

FaultPlan::FaultPlan(std::vector<FaultRule> rules, uint64_t seed)
    : rules_(std::move(rules)), random_(seed) {}

std::optional<FaultRule> FaultPlan::Next() {
    // Read without the lock, as the rules do not change after construction.
    if (rules_.empty()) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts from 1: first:3 selects requests 1 to 3, every:3 selects 3, 6 and so on.
    const uint64_t number = ++requests_;
    std::optional<FaultRule> chosen;
    for (const auto& rule : rules_) {
        bool selected = false;
        switch (rule.selector) {
            case FaultRule::Selector::All: selected = true; break;
            case FaultRule::Selector::First: selected = number <= rule.count; break;
            case FaultRule::Selector::Every: selected = number % rule.count == 0; break;
            case FaultRule::Selector::Fraction:
                // Drawn for every request, so one rule's outcome does not shift another's.
                selected =
                    std::uniform_real_distribution<double>(0.0, 1.0)(random_) < rule.fraction;
                break;
        }
        // The earliest rule wins, but the loop runs on so that later fractions still draw. With
        // drop@every:2 before reset@first:4, requests 1 to 4 get reset, drop, reset, drop, and
        // request 5 gets none.
        if (selected && !chosen) chosen = rule;
    }
    return chosen;
}

}  // namespace cfdi33::sandbox
