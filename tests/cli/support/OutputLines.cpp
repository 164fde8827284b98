/*
 * Picks lines and values out of program output and checks that each line is a well-formed JSON
 * object. JsonGrammar walks one line with a single cursor, at_, choosing the rule from the next
 * character and keeping no values. EveryLineIsAJsonObject splits the output through LinesWith and
 * gives each line a reader of its own.
 */
#include "tests/cli/support/OutputLines.h"

#include <cctype>
#include <cstring>
#include <regex>

namespace cfdi33::testing {

namespace {

// A small recursive-descent reader that only checks the grammar.
class JsonGrammar {
public:
    explicit JsonGrammar(const std::string& text) : text_(text) {}

    // Value accepts any JSON value, so the brace is tested first; the final comparison refuses
    // trailing text, as in {} x.
    bool WholeObject() {
        Space();
        if (!Peek('{') || !Value()) return false;
        Space();
        return at_ == text_.size();
    }

private:
    bool Peek(char c) const { return at_ < text_.size() && text_[at_] == c; }
    void Space() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // Skips white space even when c is absent, but consumes nothing else, so callers can probe for
    // an optional comma or closing bracket.
    bool Take(char c) {
        Space();
        if (!Peek(c)) return false;
        ++at_;
        return true;
    }
    bool String() {
        if (!Take('"')) return false;
        while (at_ < text_.size() && text_[at_] != '"') {
            // Control characters must be escaped in JSON. The unsigned cast keeps UTF-8 bytes,
            // which may be negative as char, from being refused here.
            if (static_cast<unsigned char>(text_[at_]) < 0x20) return false;
            // Stepping over the escaped character keeps \" from ending the string.
            if (text_[at_] == '\\') {
                ++at_;
                if (at_ >= text_.size() || std::strchr("\"\\/bfnrtu", text_[at_]) == nullptr)
                    return false;
            }
            ++at_;
        }
        return Take('"');
    }
    bool Number() {
        static const std::regex form("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][-+]?[0-9]+)?");
        size_t end = at_;
        while (end < text_.size() && std::strchr("-+.eE0123456789", text_[end]) != nullptr) ++end;
        // The whole run of number characters must match, so 01 and 1. are refused rather than read
        // in part.
        if (end == at_ || !std::regex_match(text_.substr(at_, end - at_), form)) return false;
        at_ = end;
        return true;
    }
    bool Literal(const char* word) {
        // On a mismatch the cursor stays put, which lets Value try the next alternative from the
        // same place.
        if (text_.compare(at_, std::strlen(word), word) != 0) return false;
        at_ += std::strlen(word);
        return true;
    }
    bool Value() {
        Space();
        if (Peek('"')) return String();
        if (Peek('{')) {
            ++at_;
            // The empty object is settled here, so the loop can demand a member after each comma
            // and {"a":1,} fails.
            if (Take('}')) return true;
            do {
                if (!String() || !Take(':') || !Value()) return false;
            } while (Take(','));
            return Take('}');
        }
        if (Peek('[')) {
            ++at_;
            if (Take(']')) return true;
            do {
                if (!Value()) return false;
            } while (Take(','));
            return Take(']');
        }
        return Literal("true") || Literal("false") || Literal("null") || Number();
    }

    // Held by reference: the line must outlive the reader.
    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

std::vector<std::string> LinesWith(const std::string& out, const std::string& needle) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < out.size()) {
        auto end = out.find('\n', start);
        // The last line may lack a newline. A final newline adds no empty line: "a\nb\n" gives a
        // and b.
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        if (line.find(needle) != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string JsonString(const std::string& line, const std::string& key) {
    // The key enters the pattern as it is, and no space may follow the colon. The value ends at
    // the first quote and escapes are not decoded; a number or null gives an empty result.
    const std::regex pattern("\"" + key + "\":\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(line, match, pattern) ? match[1].str() : std::string();
}

bool EveryLineIsAJsonObject(const std::string& out) {
    if (out.empty()) return false;
    // An empty needle matches every line, blank ones included, and a blank line is no object.
    for (const std::string& line : LinesWith(out, "")) {
        if (!JsonGrammar(line).WholeObject()) return false;
    }
    return true;
}

}  // namespace cfdi33::testing
