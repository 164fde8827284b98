#include "validation/catalogs/SchemaSet.h"

#include "document/XmlTreeReading.h"
#include "handles/LibXmlHandles.h"
#include "validation/catalogs/DataFolder.h"
#include "validation/findings/NodePath.h"

#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <stdexcept>
#include <sys/stat.h>

namespace cfdi33::validation {
namespace {

using document::DocumentKind;

struct SchemaImport {
    const char* ns;
    const char* location;  // relative to the folder
};

// CFDI 4.0 and Pagos 2.0 are judged by their structure copies (written at
// build time from rules/structure/relaxed-facets.tsv): the values a matrix rule checks
// are that rule's to answer, with its code, not 301.
const SchemaImport kCfdi40{"http://www.sat.gob.mx/cfd/4",
                           "www.sat.gob.mx/sitio_internet/cfd/4/cfdv40-structure.xsd"};
// CFDI 3.3 takes the catalogs of 3.3. Imported ahead of cfdv33.xsd, it is the
// catalog namespace's schema for the whole set: libxml2 skips the later
// imports of a namespace it already has, with a warning only.
const SchemaImport kCatalogs33{"http://www.sat.gob.mx/sitio_internet/cfd/catalogos",
                               "www.sat.gob.mx/sitio_internet/cfd/catalogos/catCFDI-v33.xsd"};
const SchemaImport kCfdi33{"http://www.sat.gob.mx/cfd/3",
                           "www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd"};
const SchemaImport kRetenciones20{"http://www.sat.gob.mx/esquemas/retencionpago/2",
                                  "www.sat.gob.mx/esquemas/retencionpago/2/retencionpagov2.xsd"};
const SchemaImport kFiscalStamp11{
    "http://www.sat.gob.mx/TimbreFiscalDigital",
    "www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd"};
const SchemaImport kPagos20{"http://www.sat.gob.mx/Pagos20",
                            "www.sat.gob.mx/sitio_internet/cfd/Pagos/Pagos20-structure.xsd"};
const SchemaImport kNomina12{"http://www.sat.gob.mx/nomina12",
                             "www.sat.gob.mx/sitio_internet/cfd/nomina/nomina12.xsd"};

// Each kind's schema with the complements it may carry: the documents'
// Complemento is a strict wildcard, so a complement is valid only when its
// schema is in the same set, and one of no known schema is refused.
constexpr const char* kAuthorityNamespaces = "http://www.sat.gob.mx/";

struct KindSchemas {
    DocumentKind kind;
    std::vector<SchemaImport> imports;
};

std::vector<KindSchemas> ShippedSets() {
    return {
        {DocumentKind::Cfdi40, {kCfdi40, kPagos20, kNomina12, kFiscalStamp11}},
        {DocumentKind::Cfdi33, {kCatalogs33, kCfdi33, kNomina12, kFiscalStamp11}},
        {DocumentKind::Retenciones20, {kRetenciones20, kFiscalStamp11}},
        {DocumentKind::FiscalStamp11, {kFiscalStamp11}},
    };
}

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Schema imports and includes come from the shipped folder: anything with a
// scheme but file: is refused before libxml2 would fetch it, and the rest is
// read with the network off.
xmlParserInputPtr LocalOnlyLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
    const std::string location = url ? url : "";
    const auto scheme = location.find("://");
    if (scheme != std::string::npos && location.compare(0, scheme, "file") != 0) return nullptr;
    return xmlNoNetExternalEntityLoader(url, id, context);
}

// The loader is libxml2's process-wide setting: put in place for the
// compile, which runs once at start-up, and put back after.
class LocalOnlyLoading {
public:
    LocalOnlyLoading() : previous_(xmlGetExternalEntityLoader()) {
        xmlSetExternalEntityLoader(LocalOnlyLoader);
    }
    ~LocalOnlyLoading() { xmlSetExternalEntityLoader(previous_); }
    LocalOnlyLoading(const LocalOnlyLoading&) = delete;
    LocalOnlyLoading& operator=(const LocalOnlyLoading&) = delete;

private:
    xmlExternalEntityLoader previous_;
};

// Called for each problem while a schema compiles, warnings included; the text is joined as
// file:line: message, with a semicolon between entries.
void CollectMessage(void* sink, xmlErrorPtr error) {
    auto& messages = *static_cast<std::string*>(sink);
    if (!messages.empty()) messages += "; ";
    if (error->file)
        messages += std::string(error->file) + ":" + std::to_string(error->line) + ": ";
    messages += Trimmed(error->message);
}

void CollectError(void* sink, xmlErrorPtr error) {
    auto& errors = *static_cast<std::vector<SchemaError>*>(sink);
    const auto* node = static_cast<const xmlNode*>(error->node);
    const bool element = node && node->type == XML_ELEMENT_NODE;
    // libxml2 names the missing attribute as its first argument.
    const bool missing = error->code == XML_SCHEMAV_CVC_COMPLEX_TYPE_4 && error->str1;
    errors.push_back(SchemaError{element ? NodePath(node) : std::string(), Trimmed(error->message),
                                 missing ? std::string(error->str1) : std::string()});
}

// Namespace and location go into the attributes unescaped, so the table entries must hold no
// quote, ampersand or angle bracket.
std::string SetText(const std::vector<SchemaImport>& imports) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
    for (const SchemaImport& import : imports)
        text += "  <xs:import namespace=\"" + std::string(import.ns) + "\" schemaLocation=\"" +
                import.location + "\"/>\n";
    return text + "</xs:schema>\n";
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string LocalName(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// The namespace must be the root's, so an element called Addenda in some complement's own
// namespace is not taken for the document's.
bool IsWrapper(const xmlNode* node, const std::string& root_ns, const char* local_name) {
    return node->type == XML_ELEMENT_NODE && document::NamespaceOf(node) == root_ns &&
           LocalName(node) == local_name;
}

// The elements under the document's Complemento, ComplementoConcepto and
// Addenda that the schemas are not to judge, with why.
void CollectSetAside(xmlNode* node, const std::string& root_ns,
                     const std::vector<SchemaImport>& held,
                     std::vector<std::pair<xmlNode*, std::string>>& aside) {
    // Recursion is what reaches a ComplementoConcepto deep under the root. It stops at a wrapper,
    // so no collected node lies inside another and each can be freed on its own.
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        const bool addenda = IsWrapper(child, root_ns, "Addenda");
        const bool complement = IsWrapper(child, root_ns, "Complemento") ||
                                IsWrapper(child, root_ns, "ComplementoConcepto");
        if (!addenda && !complement) {
            CollectSetAside(child, root_ns, held, aside);
            continue;
        }
        for (xmlNode* content = child->children; content; content = content->next) {
            if (content->type != XML_ELEMENT_NODE) continue;
            const std::string ns = document::NamespaceOf(content);
            if (addenda) {
                aside.emplace_back(
                    content, "the Addenda's " + LocalName(content) +
                                 " is not checked: the authority does not receive the Addenda");
                continue;
            }
            // Three outcomes: a namespace of the set stays and is validated; another one under the
            // authority's prefix is set aside with a note; any other stays in the tree, where the
            // strict wildcard refuses it. The match is on the whole text, so a namespace ending in
            // Pagos is not taken for Pagos20.
            bool known = false;
            for (const SchemaImport& import : held) known = known || ns == import.ns;
            if (!known && StartsWith(ns, kAuthorityNamespaces))
                aside.emplace_back(content, "the complement " + LocalName(content) + " (" + ns +
                                                ") is not checked: its schema is not shipped");
        }
    }
}

bool IsFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

// schema is declared last and so destroyed first, while the document it was compiled from still
// exists.
struct SchemaSet::Compiled {
    DocumentKind kind;
    std::vector<SchemaImport> imports;
    handles::XmlDocPtr set_document;  // the importing schema, kept with what was compiled from it
    handles::XmlSchemaPtr schema;
};

SchemaSet::~SchemaSet() = default;

std::shared_ptr<const SchemaSet> SchemaSet::Load(const std::string& folder) {
    auto set = std::shared_ptr<SchemaSet>(new SchemaSet());
    // Its destructor puts the old loader back on every way out, the throws below included.
    const LocalOnlyLoading local_only;
    for (const KindSchemas& kind : ShippedSets()) {
        const std::string name = document::SchemaOf(kind.kind).name;
        // Checked beforehand because libxml2 only warns about an import it cannot find and skips
        // it, so the compile could pass with a schema short.
        for (const SchemaImport& import : kind.imports)
            if (!IsFile(folder + "/" + import.location))
                throw std::runtime_error(std::string("schema ")
                                             .append(folder)
                                             .append("/")
                                             .append(import.location)
                                             .append(" of ")
                                             .append(name)
                                             .append(" is missing"));
        const std::string text = SetText(kind.imports);
        // Its URL places it in the folder, so the imports resolve there.
        const std::string url = folder + "/schema-set.xsd";
        handles::XmlDocPtr set_document(xmlReadMemory(text.data(), static_cast<int>(text.size()),
                                                      url.c_str(), "UTF-8", XML_PARSE_NONET));
        if (!set_document) throw std::runtime_error("schema set of " + name + " cannot be read");
        handles::XmlSchemaParserCtxtPtr parser(xmlSchemaNewDocParserCtxt(set_document.get()));
        std::string messages;
        xmlSchemaSetParserStructuredErrors(parser.get(), CollectMessage, &messages);
        handles::XmlSchemaPtr schema(xmlSchemaParse(parser.get()));
        if (!schema)
            throw std::runtime_error(std::string("schemas of ")
                                         .append(name)
                                         .append(" in ")
                                         .append(folder)
                                         .append(" do not compile: ")
                                         .append(messages));
        auto compiled = std::make_unique<Compiled>();
        compiled->kind = kind.kind;
        compiled->imports = kind.imports;
        compiled->set_document = std::move(set_document);
        compiled->schema = std::move(schema);
        set->compiled_.push_back(std::move(compiled));
    }
    return set;
}

std::string SchemaSet::DefaultFolder() { return ValidationDataFolder() + "/xsd"; }

// Ask this before Validate: for a kind without a set, Validate returns no errors, the same answer
// as for a valid document.
bool SchemaSet::Covers(DocumentKind kind) const {
    for (const auto& compiled : compiled_)
        if (compiled->kind == kind) return true;
    return false;
}

std::vector<SchemaError> SchemaSet::Validate(DocumentKind kind, xmlDoc* document,
                                             std::vector<std::string>* notes) const {
    std::vector<SchemaError> errors;
    for (const auto& compiled : compiled_) {
        if (compiled->kind != kind) continue;
        xmlNode* root = xmlDocGetRootElement(document);
        std::vector<std::pair<xmlNode*, std::string>> aside;
        if (root) CollectSetAside(root, document::NamespaceOf(root), compiled->imports, aside);
        // What is set aside goes from a copy; the caller's tree stays whole.
        handles::XmlDocPtr copy;
        if (!aside.empty()) {
            copy.reset(xmlCopyDoc(document, 1));
            if (!copy) throw std::runtime_error("no memory for a schema validation");
            std::vector<std::pair<xmlNode*, std::string>> in_copy;
            CollectSetAside(xmlDocGetRootElement(copy.get()), document::NamespaceOf(root),
                            compiled->imports, in_copy);
            for (auto& [node, why] : in_copy) {
                // A wrapper left without content would be refused for it:
                // it goes too (each is optional where it stands).
                xmlNode* wrapper = node->parent;
                xmlUnlinkNode(node);
                xmlFreeNode(node);
                if (!xmlFirstElementChild(wrapper)) {
                    xmlUnlinkNode(wrapper);
                    xmlFreeNode(wrapper);
                }
                if (notes && std::find(notes->begin(), notes->end(), why) == notes->end())
                    notes->push_back(why);
            }
        }
        // A context per call: the compiled schema is only read.
        handles::XmlSchemaValidCtxtPtr context(xmlSchemaNewValidCtxt(compiled->schema.get()));
        if (!context) throw std::runtime_error("no memory for a schema validation");
        xmlSchemaSetValidStructuredErrors(context.get(), CollectError, &errors);
        const int result = xmlSchemaValidateDoc(context.get(), copy ? copy.get() : document);
        if (result != 0 && errors.empty())
            errors.push_back(SchemaError{
                {}, "schema validation failed (libxml2 code " + std::to_string(result) + ")", {}});
    }
    return errors;
}

}  // namespace cfdi33::validation
