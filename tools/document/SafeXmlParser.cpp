#include "document/SafeXmlParser.h"

#include "document/DocumentEncoding.h"
#include "document/DocumentError.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace cfdi33::document {
namespace {

// No DTD loading, no entity substitution, no XML_PARSE_HUGE: libxml2's own
// limits stay on. Errors are taken from the context, not printed.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct DoctypeFlag {
    bool seen = false;
};

// Called as soon as "<!DOCTYPE name" is read, before its internal subset:
// stopping there means no entity declaration is ever parsed.
void RefuseDoctype(void* context, const xmlChar* /*name*/, const xmlChar* /*external_id*/,
                   const xmlChar* /*system_id*/) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    static_cast<DoctypeFlag*>(parser->_private)->seen = true;
    xmlStopParser(parser);
}

void RequireDepth(const xmlNode* root) {
    std::vector<std::pair<const xmlNode*, int>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxElementDepth)
            throw DocumentError("the document nests elements deeper than " +
                                std::to_string(kMaxElementDepth) + " levels");
        for (const xmlNode* child = node->children; child != nullptr; child = child->next)
            if (child->type == XML_ELEMENT_NODE) pending.emplace_back(child, depth + 1);
    }
}

std::string ReasonOf(xmlParserCtxtPtr parser) {
    const xmlError* error = xmlCtxtGetLastError(parser);
    std::string reason =
        error != nullptr && error->message != nullptr ? error->message : "no root element";
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    if (error != nullptr && error->line > 0)
        reason += " (line " + std::to_string(error->line) + ")";
    return reason;
}

}  // namespace

handles::XmlDocPtr ParseSafeXml(std::string_view text) {
    // libxml2 sets up its globals lazily, and two threads doing it at once
    // deadlock; once, here, and every later parse finds them ready.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    if (text.size() > kMaxDocumentBytes)
        throw DocumentError("the document is larger than " +
                            std::to_string(kMaxDocumentBytes / (size_t{1024} * 1024)) + " MiB");
    RequireUtf8Encoding(text);
    handles::XmlParserCtxtPtr parser(xmlNewParserCtxt());
    if (!parser || parser->sax == nullptr) throw DocumentError("cannot create an XML parser");
    DoctypeFlag doctype;
    parser->_private = &doctype;
    parser->sax->internalSubset = RefuseDoctype;
    handles::XmlDocPtr document(xmlCtxtReadMemory(parser.get(), text.data(),
                                                  static_cast<int>(text.size()), "document.xml",
                                                  "UTF-8", kParseOptions));
    if (doctype.seen)
        throw DocumentError(
            "the document has a DOCTYPE, which the tools refuse: the authority's schemas define "
            "no DTD, and its entities and defaults would change what the document says");
    if (!document || parser->wellFormed == 0 || xmlDocGetRootElement(document.get()) == nullptr)
        throw DocumentError("the document is not well-formed XML: " + ReasonOf(parser.get()));
    RequireDepth(xmlDocGetRootElement(document.get()));
    return document;
}

}  // namespace cfdi33::document
