#include "core/JsonText.h"

namespace CFDI33::Internal {

namespace {

using Char = utility::char_t;
using Text = utility::string_t;

// The library's escapes: quote, backslash, the five named control characters
// and \u00XX for the other control characters; everything else as it is.
void AppendEscaped(Text& out, const Text& text) {
    static const Char kHex[] = U("0123456789ABCDEF");
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        if ((c < 0 || c >= 0x20) && c != U('"') && c != U('\\')) continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (c) {
            case U('"'): out += U("\\\""); break;
            case U('\\'): out += U("\\\\"); break;
            case U('\b'): out += U("\\b"); break;
            case U('\f'): out += U("\\f"); break;
            case U('\r'): out += U("\\r"); break;
            case U('\n'): out += U("\\n"); break;
            case U('\t'): out += U("\\t"); break;
            default:
                out += U("\\u00");
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
        }
    }
    out.append(text, run, Text::npos);
}

void Append(Text& out, const web::json::value& value) {
    switch (value.type()) {
        case web::json::value::String:
            out += U('"');
            AppendEscaped(out, value.as_string());
            out += U('"');
            return;
        case web::json::value::Object: {
            out += U('{');
            bool first = true;
            for (const auto& [key, member] : value.as_object()) {
                if (!first) out += U(',');
                first = false;
                out += U('"');
                AppendEscaped(out, key);
                out += U("\":");
                Append(out, member);
            }
            out += U('}');
            return;
        }
        case web::json::value::Array: {
            out += U('[');
            bool first = true;
            for (const web::json::value& element : value.as_array()) {
                if (!first) out += U(',');
                first = false;
                Append(out, element);
            }
            out += U(']');
            return;
        }
        default:
            // Numbers, booleans and null: short, and the library's own text.
            out += value.serialize();
    }
}

}  // namespace

utility::string_t JsonText(const web::json::value& value) {
    Text out;
    Append(out, value);
    return out;
}

}  // namespace CFDI33::Internal
