/*
 * Edits, validates and describes CFDI documents held as strings. Each edit parses the text into a
 * libxml2 tree, selects nodes by XPath, changes them and serializes the tree again, so edits chain
 * by passing one's result to the next and leave the input untouched. One prefix table serves the
 * XPath expressions, the attribute names and the inserted fragments. Validation turns the options'
 * local time into a fixed clock and runs the caller's validator or a shared one built on first
 * use. Bad test input, such as an unreadable fixture or a path without matches, throws
 * std::runtime_error.
 */
#include "tests/validation/support/ValidationTestSupport.h"

#include "document/DocumentDate.h"
#include "handles/LibXmlHandles.h"

#include <libxml/xpathInternals.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace cfdi33::testing {
namespace {

struct Prefix {
    const char* prefix;
    const char* ns;
};
// A row added here becomes usable in XPath, in attribute names and in WithChild fragments alike,
// since all three read this table.
const Prefix kPrefixes[] = {
    {"cfdi", "http://www.sat.gob.mx/cfd/4"},
    {"pago20", "http://www.sat.gob.mx/Pagos20"},
    {"tfd", "http://www.sat.gob.mx/TimbreFiscalDigital"},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
};

const char* NamespaceOfPrefix(const std::string& prefix) {
    for (const Prefix& known : kPrefixes)
        if (prefix == known.prefix) return known.ns;
    throw std::runtime_error("no namespace bound to the prefix " + prefix);
}

// XML_PARSE_NONET keeps the parser from fetching anything over the network, and the "UTF-8"
// argument takes precedence over the encoding the text declares.
handles::XmlDocPtr Parse(const std::string& xml) {
    handles::XmlDocPtr document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    if (!document) throw std::runtime_error("the test document is not well-formed");
    return document;
}

// The whole tree is written out anew, so bytes away from the edit can change too, such as the
// quotes around an attribute.
std::string Serialize(xmlDoc* document) {
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document, &text, &size, "UTF-8");
    // libxml2 allocated the buffer; the owner frees it after the return value has been copied from
    // it.
    handles::XmlTextPtr owned(text);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

std::vector<xmlNode*> Select(xmlDoc* document, const std::string& xpath) {
    handles::XmlXPathContextPtr context(xmlXPathNewContext(document));
    // XPath 1.0 has no default namespace and libxml2 does not take over the document's own
    // prefixes, so an expression must say cfdi:Comprobante even where the document writes the
    // element without a prefix.
    for (const Prefix& known : kPrefixes)
        xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(known.prefix),
                           reinterpret_cast<const xmlChar*>(known.ns));
    handles::XmlXPathObjectPtr result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context.get()));
    if (!result) throw std::runtime_error("XPath " + xpath + " does not compile");
    // The pointers outlive the XPath result because the nodes belong to the document; they are
    // valid only as long as it is.
    std::vector<xmlNode*> nodes;
    // An expression that yields a number, string or boolean, such as count(//cfdi:Concepto), has
    // no node set and ends in the "selects nothing" error.
    if (result->nodesetval)
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.push_back(result->nodesetval->nodeTab[i]);
    if (nodes.empty()) throw std::runtime_error("XPath " + xpath + " selects nothing");
    return nodes;
}

// Selection finishes before the first edit, so nodes that an edit adds are not visited.
template <typename Edit>
std::string Edited(const std::string& xml, const std::string& xpath, Edit edit) {
    handles::XmlDocPtr document = Parse(xml);
    for (xmlNode* node : Select(document.get(), xpath)) edit(document.get(), node);
    return Serialize(document.get());
}

// "xsi:schemaLocation" -> the namespace and the local name.
std::pair<const char*, std::string> SplitName(const std::string& name) {
    // A name without a colon gets a null namespace: in XML an unprefixed attribute is in no
    // namespace, whatever default the element declares.
    const auto colon = name.find(':');
    if (colon == std::string::npos) return {nullptr, name};
    return {NamespaceOfPrefix(name.substr(0, colon)), name.substr(colon + 1)};
}

const xmlChar* Text(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

}  // namespace

// A file under validation/ wins over one of the same name under the root. The fallback path is
// returned without a check that it exists.
std::string TestDataPath(const std::string& name) {
    const std::string root = CFDI33_VALIDATION_TESTDATA;
    std::ifstream direct(root + "/validation/" + name);
    return direct ? root + "/validation/" + name : root + "/" + name;
}

std::string ReadValidationFixture(const std::string& name) {
    const std::string path = TestDataPath(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no test data " + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WithAttribute(const std::string& xml, const std::string& xpath, const std::string& name,
                          const std::string& value) {
    const auto [ns, local] = SplitName(name);
    // The init-captures copy ns and local because C++17 lambdas cannot capture structured bindings
    // by reference.
    return Edited(xml, xpath, [&, ns = ns, local = local](xmlDoc*, xmlNode* node) {
        if (node->type != XML_ELEMENT_NODE)
            throw std::runtime_error("XPath " + xpath + " selects a non-element");
        if (!ns) {
            xmlSetProp(node, Text(local), Text(value));
            return;
        }
        // An existing declaration of the namespace is reused whatever its prefix; otherwise the
        // root element gets one with the prefix written in name.
        xmlNs* declared = xmlSearchNsByHref(node->doc, node, reinterpret_cast<const xmlChar*>(ns));
        if (!declared)
            declared =
                xmlNewNs(xmlDocGetRootElement(node->doc), reinterpret_cast<const xmlChar*>(ns),
                         Text(name.substr(0, name.find(':'))));
        xmlSetNsProp(node, declared, Text(local), Text(value));
    });
}

// An attribute that a selected node lacks is no error, unlike a path that selects nothing.
std::string WithoutAttribute(const std::string& xml, const std::string& xpath,
                             const std::string& name) {
    const auto [ns, local] = SplitName(name);
    return Edited(xml, xpath, [&, ns = ns, local = local](xmlDoc*, xmlNode* node) {
        if (!ns) {
            xmlUnsetProp(node, Text(local));
            return;
        }
        xmlNs* declared = xmlSearchNsByHref(node->doc, node, reinterpret_cast<const xmlChar*>(ns));
        if (declared) xmlUnsetNsProp(node, declared, Text(local));
    });
}

std::string WithoutNode(const std::string& xml, const std::string& xpath) {
    return Edited(xml, xpath, [](xmlDoc*, xmlNode* node) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    });
}

// The wrapper element declares the table's prefixes so that the fragment parses by itself and may
// hold several sibling elements.
std::string WithChild(const std::string& xml, const std::string& parent_xpath,
                      const std::string& fragment) {
    std::string wrapper = "<wrapper";
    for (const Prefix& known : kPrefixes)
        wrapper += std::string(" xmlns:") + known.prefix + "=\"" + known.ns + "\"";
    wrapper += ">" + fragment + "</wrapper>";
    handles::XmlDocPtr parsed = Parse(wrapper);
    return Edited(xml, parent_xpath, [&](xmlDoc* document, xmlNode* parent) {
        for (xmlNode* child = xmlDocGetRootElement(parsed.get())->children; child;
             child = child->next) {
            // A node can sit in only one tree, so each selected parent gets its own deep copy.
            xmlNode* copy = xmlDocCopyNode(child, document, 1);
            xmlAddChild(parent, copy);
            // Runs after the copy is attached, because namespace declarations are looked up
            // through the ancestors.
            xmlReconciliateNs(document, copy);
        }
    });
}

std::time_t MexicoTime(const std::string& fecha) {
    const auto time = document::ParseDocumentDate(fecha);
    if (!time) throw std::runtime_error("not a date: " + fecha);
    return *time;
}

// The static is initialised once, even with concurrent first calls, and keeps the validator alive
// for the returned reference.
const validation::Validator& TestValidator() {
    static const std::shared_ptr<const validation::Validator> validator =
        MakeTestValidator(nullptr);
    return *validator;
}

std::shared_ptr<const validation::Validator> MakeTestValidator(
    std::shared_ptr<const validation::TaxpayerRegistry> registry,
    const std::string& user_catalogs) {
    validation::ValidatorSetup setup;
    setup.user_catalogs = user_catalogs;
    setup.registry = std::move(registry);
    return validation::Validator::Create(setup);
}

validation::ValidationReport ValidateForTest(const std::string& xml,
                                             const ValidateOptions& options) {
    validation::ValidationOptions validation_options;
    validation_options.now = MexicoTime(options.now);
    validation_options.check_seal = options.check_seal;
    validation_options.checked_for = options.checked_for;
    validation_options.stamp_certificates = options.stamp_certificates;
    const validation::Validator& validator =
        options.validator ? *options.validator : TestValidator();
    return validator.Validate(xml, validation_options);
}

// A finding reads "code node@attribute expected [x] found [y]", without the "@" part when it names
// no attribute.
std::string Describe(const validation::ValidationReport& report) {
    std::string text = "findings:";
    if (report.findings.empty()) text += " none";
    for (const auto& finding : report.findings)
        text += "\n  " + finding.code + " " + finding.node +
                (finding.attribute.empty() ? "" : "@" + finding.attribute) + " expected [" +
                finding.expected + "] found [" + finding.found + "]";
    for (const auto& unchecked : report.unchecked)
        text += "\n  not checked " + unchecked.code + ": " + unchecked.reason;
    return text;
}

}  // namespace cfdi33::testing

namespace cfdi33::validation {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the report's own
// namespace.
void PrintTo(const ValidationReport& report, std::ostream* out) {
    *out << testing::Describe(report);
}
}  // namespace cfdi33::validation
