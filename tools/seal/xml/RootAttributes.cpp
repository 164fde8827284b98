/*
 * Sets one attribute on the root element by editing the XML text directly, so everything outside
 * that attribute keeps its exact bytes. RootStart skips the prolog, then SetRootAttribute walks
 * the start tag and either replaces a value or adds an attribute. Input that does not scan as
 * expected ends in NoRoot, which throws.
 */
#include "seal/xml/RootAttributes.h"

#include "common/XmlEscape.h"
#include "seal/shared/SealError.h"

namespace cfdi33::seal {
namespace {

constexpr std::string_view kSpace = " \t\r\n";

[[noreturn]] void NoRoot() {
    throw SealError(SealError::Kind::Document, "the document has no root element");
}

// Returns the position just past the terminator, so scanning can resume there.
size_t After(std::string_view xml, size_t from, std::string_view terminator) {
    const size_t at = xml.find(terminator, from);
    if (at == std::string_view::npos) NoRoot();
    return at + terminator.size();
}

// The end of a DOCTYPE: its closing '>' outside quotes and the internal subset.
size_t AfterDoctype(std::string_view xml, size_t from) {
    // In <!DOCTYPE r [<!ENTITY a "x>">]> the first '>' is inside quotes and the second at depth 1,
    // so only the last one ends the declaration.
    int depth = 0;
    char quote = 0;
    for (size_t i = from; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    NoRoot();
}

// Position of the '<' that opens the root element.
size_t RootStart(std::string_view xml) {
    // A UTF-8 byte order mark takes three bytes and is stepped over.
    size_t at = xml.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (true) {
        at = xml.find_first_not_of(kSpace, at);
        if (at == std::string_view::npos || xml[at] != '<') NoRoot();
        // "<!--" has to be tested before "<!", which would match comments as well and scan them as
        // a DOCTYPE.
        if (xml.compare(at, 2, "<?") == 0)
            at = After(xml, at, "?>");
        else if (xml.compare(at, 4, "<!--") == 0)
            at = After(xml, at, "-->");
        else if (xml.compare(at, 2, "<!") == 0)
            at = AfterDoctype(xml, at);
        else
            return at;
    }
}

bool IsNameEnd(char c) {
    return kSpace.find(c) != std::string_view::npos || c == '=' || c == '>' || c == '/';
}

}  // namespace

// The name is compared exactly as written, prefix included, and the value is passed unescaped.
std::string SetRootAttribute(std::string_view xml, std::string_view name, std::string_view value) {
    size_t at = RootStart(xml) + 1;
    while (at < xml.size() && !IsNameEnd(xml[at])) ++at;
    // Tracks the end of the element name or of the last attribute read, so a new attribute goes
    // before any space that precedes the tag's end: adding c="2" to <a b="1" /> gives <a b="1"
    // c="2" />.
    size_t insert_at = at;
    while (true) {
        at = xml.find_first_not_of(kSpace, at);
        if (at == std::string_view::npos) NoRoot();
        if (xml[at] == '>' || xml[at] == '/') break;
        const size_t name_begin = at;
        while (at < xml.size() && !IsNameEnd(xml[at])) ++at;
        const std::string_view attribute = xml.substr(name_begin, at - name_begin);
        at = xml.find_first_not_of(kSpace, at);
        if (at == std::string_view::npos || xml[at] != '=') NoRoot();
        at = xml.find_first_not_of(kSpace, at + 1);
        if (at == std::string_view::npos || (xml[at] != '"' && xml[at] != '\'')) NoRoot();
        const size_t value_begin = at + 1;
        // The value ends at the same quote character that opened it, so the other kind may appear
        // inside.
        const size_t value_end = xml.find(xml[at], value_begin);
        if (value_end == std::string_view::npos) NoRoot();
        if (attribute == name) {
            // Both kept pieces include their quote, so the document's own quoting style stays.
            std::string result(xml.substr(0, value_begin));
            result += tools::EscapeXml(value);
            result += xml.substr(value_end);
            return result;
        }
        at = value_end + 1;
        insert_at = at;
    }
    std::string result(xml.substr(0, insert_at));
    result += ' ';
    result += name;
    result += "=\"";
    result += tools::EscapeXml(value);
    result += '"';
    result += xml.substr(insert_at);
    return result;
}

}  // namespace cfdi33::seal
