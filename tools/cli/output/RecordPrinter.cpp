#include "cli/output/RecordPrinter.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace cfdi33::cli {

namespace {

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    // Unsigned, so that bytes from 0x80 up do not turn negative and pass the c < 0x20 test; they
    // are copied as they are, which keeps UTF-8 sequences whole.
    for (const unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// JSON has no form for infinity or NaN, so they become null; the text form prints the same word.
std::string NumberText(double d) { return std::isfinite(d) ? FormatNumber(d) : "null"; }

void AppendJsonRecord(std::string& out, const Record& record);

void AppendJsonValue(std::string& out, const Value& value) {
    const auto& v = value.Get();
    if (std::holds_alternative<std::nullptr_t>(v)) {
        out += "null";
    } else if (const bool* b = std::get_if<bool>(&v)) {
        out += *b ? "true" : "false";
    } else if (const int64_t* i = std::get_if<int64_t>(&v)) {
        out += std::to_string(*i);
    } else if (const double* d = std::get_if<double>(&v)) {
        out += NumberText(*d);
    } else if (const std::string* s = std::get_if<std::string>(&v)) {
        AppendJsonString(out, *s);
    } else if (const auto* strings = std::get_if<Value::Strings>(&v)) {
        out += '[';
        for (size_t at = 0; at < strings->size(); ++at) {
            if (at > 0) out += ',';
            AppendJsonString(out, (*strings)[at]);
        }
        out += ']';
    } else {
        // Only the list of records is left here. A new alternative in Value::Storage needs its own
        // branch above, or std::get throws.
        out += '[';
        bool first = true;
        for (const Record& item : std::get<std::vector<Record>>(v)) {
            if (!first) out += ',';
            first = false;
            AppendJsonRecord(out, item);
        }
        out += ']';
    }
}

void AppendJsonRecord(std::string& out, const Record& record) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : record) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        AppendJsonValue(out, value);
    }
    out += '}';
}

// For values that are not lists: std::get throws std::bad_variant_access on either list type, so
// AppendText handles those first.
std::string ScalarText(const Value& value) {
    const auto& v = value.Get();
    if (std::holds_alternative<std::nullptr_t>(v)) return "";
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "yes" : "no";
    if (const int64_t* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&v)) return NumberText(*d);
    return std::get<std::string>(v);
}

void AppendText(std::string& out, const Record& record, const std::string& indent) {
    for (const auto& [key, value] : record) {
        // The kind tells JSON readers the objects apart; a person sees the command.
        if (indent.empty() && key == "kind") continue;
        if (const auto* list = std::get_if<std::vector<Record>>(&value.Get())) {
            out += indent + key + ":\n";
            for (const Record& item : *list) {
                std::string item_text;
                // The item is rendered two columns deeper, then those two spaces of its first line
                // are replaced. With an empty indent, "  code: A\n  reason: B\n" becomes "- code:
                // A\n  reason: B\n".
                AppendText(item_text, item, indent + "  ");
                // The first line of each item carries the list marker.
                if (item_text.empty()) item_text = indent + "  \n";
                item_text.replace(indent.size(), 2, "- ");
                out += item_text;
            }
        } else if (const auto* strings = std::get_if<Value::Strings>(&value.Get())) {
            out += indent + key + ":\n";
            for (const std::string& item : *strings)
                out.append(indent).append("- ").append(item) += '\n';
        } else if (!std::holds_alternative<std::nullptr_t>(value.Get())) {
            // An absent value is JSON's null; text leaves its line out.
            out += indent + key + ": " + ScalarText(value) + "\n";
        }
    }
}

}  // namespace

std::string FormatNumber(double value) {
    std::ostringstream text;
    // Fifteen significant digits keep 0.1 as "0.1", where seventeen would show
    // 0.10000000000000001.
    text.precision(15);
    text << value;
    return text.str();
}

std::string ToJson(const Record& record) {
    std::string out;
    AppendJsonRecord(out, record);
    return out;
}

std::string ToText(const Record& record) {
    std::string out;
    AppendText(out, record, "");
    return out;
}

void RecordPrinter::Print(const Record& record, const std::string& text) {
    // Held through the flush, so records from different threads do not mix.
    std::lock_guard<std::mutex> lock(mutex_);
    if (json_) {
        out_ << ToJson(record) << '\n';
    } else if (!text.empty()) {
        // A newline is added only when the text does not end in one.
        out_ << text << (text.back() == '\n' ? "" : "\n");
    } else {
        out_ << ToText(record);
    }
    out_.flush();
}

}  // namespace cfdi33::cli
