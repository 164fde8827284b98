/*
 * Copies text character by character, replacing the five characters XML predefines entities for;
 * input that is already escaped gets escaped a second time.
 */
#include "XmlText.h"

namespace cfdi33::sandbox {

std::string EscapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace cfdi33::sandbox
