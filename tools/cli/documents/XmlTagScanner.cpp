/*
 * Steps through an XML text from one '<' to the next and hands back each tag with its byte
 * offsets. Next() looks at the characters after '<' to choose between skipping a construct whole
 * and reading a tag. The helpers share pos_, which moves only forward and stands just past a
 * construct once that has been read. Names and attribute values are views into the scanned text,
 * so the text must outlive the tags. Nesting is not tracked: pairing start and end tags is left to
 * the caller.
 */
#include "cli/documents/XmlTagScanner.h"

#include <stdexcept>
#include <string>

namespace cfdi33::cli {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// '<' ends a name too, so "<a<b>" stops after "a" and fails there with "name expected" instead of
// taking the next tag into the name.
bool EndsName(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

[[noreturn]] void Malformed(size_t offset, const char* what) {
    throw std::runtime_error(std::string("malformed XML at byte ") + std::to_string(offset) + ": " +
                             what);
}

}  // namespace

// "cfdi:Complemento" gives "cfdi"; a name without a colon gives an empty prefix, and LocalNameOf
// then returns it whole.
std::string_view PrefixOf(std::string_view qualified_name) {
    const auto colon = qualified_name.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified_name.substr(0, colon);
}

std::string_view LocalNameOf(std::string_view qualified_name) {
    const auto colon = qualified_name.find(':');
    return colon == std::string_view::npos ? qualified_name : qualified_name.substr(colon + 1);
}

void XmlTagScanner::SkipPast(std::string_view terminator) {
    const auto found = text_.find(terminator, pos_);
    if (found == std::string_view::npos) Malformed(pos_, "unterminated markup");
    pos_ = found + terminator.size();
}

void XmlTagScanner::SkipDoctype() {
    // A '>' ends the declaration only outside quotes and brackets. In <!DOCTYPE a [<!ENTITY b
    // "x>y">]> the first '>' is passed over for the quote, the second for the bracket, and the
    // third ends it.
    int bracket_depth = 0;
    char quote = 0;
    for (; pos_ < text_.size(); ++pos_) {
        const char c = text_[pos_];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++bracket_depth;
        } else if (c == ']') {
            --bracket_depth;
        } else if (c == '>' && bracket_depth == 0) {
            ++pos_;
            return;
        }
    }
    Malformed(pos_, "unterminated document type declaration");
}

void XmlTagScanner::SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
}

std::string_view XmlTagScanner::ReadName() {
    const size_t start = pos_;
    while (pos_ < text_.size() && !EndsName(text_[pos_])) ++pos_;
    if (pos_ == start) Malformed(start, "name expected");
    return text_.substr(start, pos_ - start);
}

XmlTag XmlTagScanner::ReadStartTag(size_t begin) {
    XmlTag tag;
    tag.begin = begin;
    pos_ = begin + 1;
    tag.name = ReadName();
    for (;;) {
        SkipSpace();
        if (pos_ >= text_.size()) Malformed(begin, "unterminated start tag");
        if (text_[pos_] == '>') {
            tag.kind = XmlTag::Kind::Start;
            tag.end = ++pos_;
            return tag;
        }
        // At the very end of the text compare() sees one character and does not match. A '/'
        // without '>' falls through to ReadName, which refuses it as an empty name.
        if (text_.compare(pos_, 2, "/>") == 0) {
            tag.kind = XmlTag::Kind::Empty;
            pos_ += 2;
            tag.end = pos_;
            return tag;
        }
        const std::string_view attribute = ReadName();
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '=') Malformed(pos_, "'=' expected");
        ++pos_;
        SkipSpace();
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
            Malformed(pos_, "quoted attribute value expected");
        }
        const char quote = text_[pos_++];
        // The value runs to the same quote that opened it, so a '>' or the other quote inside it
        // does not end the tag. This is why attributes are read one by one rather than the tag
        // being searched for '>'.
        const auto close = text_.find(quote, pos_);
        if (close == std::string_view::npos) Malformed(pos_, "unterminated attribute value");
        tag.attributes.emplace_back(attribute, text_.substr(pos_, close - pos_));
        pos_ = close + 1;
    }
}

XmlTag XmlTagScanner::ReadEndTag(size_t begin) {
    XmlTag tag;
    tag.kind = XmlTag::Kind::End;
    tag.begin = begin;
    pos_ = begin + 2;
    tag.name = ReadName();
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != '>') Malformed(pos_, "'>' expected");
    tag.end = ++pos_;
    return tag;
}

std::optional<XmlTag> XmlTagScanner::Next() {
    for (;;) {
        const auto open = text_.find('<', pos_);
        if (open == std::string_view::npos) {
            // Left at the end, so that a further call again returns nothing.
            pos_ = text_.size();
            return std::nullopt;
        }
        pos_ = open;
        const std::string_view rest = text_.substr(open);
        // Comments and CDATA also begin with "<!", so they have to be tested before the document
        // type declaration; SkipDoctype would stop at the first '>' inside them.
        if (rest.compare(0, 4, "<!--") == 0) {
            SkipPast("-->");
        } else if (rest.compare(0, 9, "<![CDATA[") == 0) {
            SkipPast("]]>");
        } else if (rest.compare(0, 2, "<?") == 0) {
            SkipPast("?>");
        } else if (rest.compare(0, 2, "<!") == 0) {
            SkipDoctype();
        } else if (rest.compare(0, 2, "</") == 0) {
            return ReadEndTag(open);
        } else {
            return ReadStartTag(open);
        }
    }
}

}  // namespace cfdi33::cli
