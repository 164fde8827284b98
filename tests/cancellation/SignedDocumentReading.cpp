#include "tests/cancellation/SignedDocumentReading.h"

#include "handles/LibXmlHandles.h"
#include "tests/cancellation/CsdFixture.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace cfdi33::testing {
namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

xmlDoc* Parse(const std::string& xml) {
    return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("schema text not found: " + from);
    text.replace(at, from.size(), to);
}

void CollectError(void* context, const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    *static_cast<std::string*>(context) += line;
}

}  // namespace

SignedDocument::SignedDocument(const std::string& xml) : doc_(Parse(xml)) {
    if (!doc_) throw std::runtime_error("not well-formed: " + xml);
}

std::vector<std::string> SignedDocument::Values(const std::string& xpath) const {
    const cfdi33::handles::XmlXPathContextPtr context(xmlXPathNewContext(doc_.get()));
    xmlXPathRegisterNs(context.get(), X("c"), X(kCancellationNs));
    xmlXPathRegisterNs(context.get(), X("ds"), X(kDsigNs));
    const cfdi33::handles::XmlXPathObjectPtr result(
        xmlXPathEvalExpression(X(xpath.c_str()), context.get()));
    if (!result) throw std::runtime_error("bad xpath " + xpath);
    std::vector<std::string> values;
    const xmlNodeSet* nodes = result->nodesetval;
    for (int i = 0; nodes != nullptr && i < nodes->nodeNr; ++i) {
        const cfdi33::handles::XmlTextPtr content(xmlNodeGetContent(nodes->nodeTab[i]));
        values.emplace_back(content ? reinterpret_cast<const char*>(content.get()) : "");
    }
    return values;
}

std::string SignedDocument::Value(const std::string& xpath) const {
    const std::vector<std::string> values = Values(xpath);
    if (values.size() != 1)
        throw std::runtime_error(std::to_string(values.size()) + " matches for " + xpath);
    return values.front();
}

std::size_t SignedDocument::Count(const std::string& xpath) const { return Values(xpath).size(); }

std::string WithoutSignature(const std::string& xml) {
    const auto start = xml.find("<Signature ");
    const auto end = xml.find("</Signature>");
    if (start == std::string::npos || end == std::string::npos || end < start) return xml;
    return xml.substr(0, start) + xml.substr(end + std::string("</Signature>").size());
}

bool ValidatesAgainstCancellationSchema(const std::string& xml, std::string* errors) {
    std::string schema = ReadFile(FixturePath("cancelacion/CancelaCfdi.xsd"));
    ReplaceOnce(schema, R"(targetNamespace="http://www.sat.gob.mx/sitio_internet/cfd")",
                R"(targetNamespace="http://cancelacfd.sat.gob.mx")");
    ReplaceOnce(schema, R"(elementFormDefault="unqualified")", R"(elementFormDefault="qualified")");
    ReplaceOnce(
        schema,
        R"(<xsd:import namespace="http://www.w3.org/2000/09/xmldsig#" schemaLocation="http://www.w3.org/TR/xmldsig-core/xmldsig-core-schema.xsd"/>)",
        "");
    ReplaceOnce(
        schema, R"(<xsd:element ref="signature:Signature"/>)",
        R"(<xsd:any namespace="http://www.w3.org/2000/09/xmldsig#" processContents="skip"/>)");

    const cfdi33::handles::XmlSchemaParserCtxtPtr parser(
        xmlSchemaNewMemParserCtxt(schema.data(), static_cast<int>(schema.size())));
    const cfdi33::handles::XmlSchemaPtr compiled(xmlSchemaParse(parser.get()));
    if (!compiled) throw std::runtime_error("schema does not compile");
    const cfdi33::handles::XmlSchemaValidCtxtPtr validator(xmlSchemaNewValidCtxt(compiled.get()));
    std::string collected;
    xmlSchemaSetValidErrors(validator.get(), CollectError, CollectError, &collected);
    const cfdi33::handles::XmlDocPtr doc(Parse(xml));
    if (!doc) throw std::runtime_error("not well-formed: " + xml);
    const bool valid = xmlSchemaValidateDoc(validator.get(), doc.get()) == 0;
    if (errors != nullptr) *errors = collected;
    return valid;
}

}  // namespace cfdi33::testing
