// Walks the tags of an XML text and reports their byte positions, so a caller
// can splice new markup into the original bytes instead of re-serialising the
// document (which would change quoting, whitespace and entity forms).
#ifndef CFDI33_TOOLS_CLI_XMLTAGSCANNER_H
#define CFDI33_TOOLS_CLI_XMLTAGSCANNER_H

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace cfdi33::cli {

struct XmlTag {
    enum class Kind { Start, End, Empty };
    Kind kind = Kind::Start;
    std::string_view name;  // qualified name as written
    size_t begin = 0;       // offset of '<'
    size_t end = 0;         // offset one past '>'
    // Raw attribute values, entities not resolved.
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
};

std::string_view PrefixOf(std::string_view qualified_name);
std::string_view LocalNameOf(std::string_view qualified_name);

class XmlTagScanner {
public:
    explicit XmlTagScanner(std::string_view text) : text_(text) {}

    // The next tag, skipping text, comments, processing instructions, CDATA
    // and the document type declaration; nothing at the end. Raises
    // std::runtime_error on markup it cannot read.
    std::optional<XmlTag> Next();

private:
    void SkipPast(std::string_view terminator);
    void SkipDoctype();
    void SkipSpace();
    std::string_view ReadName();
    XmlTag ReadStartTag(size_t begin);
    XmlTag ReadEndTag(size_t begin);

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace cfdi33::cli

#endif
