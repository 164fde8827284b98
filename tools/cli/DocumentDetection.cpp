/*
 * Matches a document's root element against a table of known kinds and gathers its stamp and
 * issuer. DetectDocument parses the text, finds the root's namespace and version, and takes the
 * row whose root name and namespace both fit. Only then is the version compared, so the error can
 * tell an unsupported version from a foreign document. Prefixes play no part in the match, since
 * names are compared by their local part and namespaces by their URI.
 */
#include "DocumentDetection.h"

#include "CliFailure.h"

#include <pugixml.hpp>

#include <cstring>

namespace cfdi33::cli {

namespace {

struct KnownKind {
    const char* root;
    const char* name_space;
    const char* version;
    CFDI33::DocumentType type;
    const char* label;
    const char* issuer_rfc_attribute;
};

// The two Comprobante rows differ by namespace, so each root and namespace pair must stay unique:
// the first match decides and later rows are not tried. The issuer's RFC attribute is spelled
// differently in Retenciones.
constexpr KnownKind kKnownKinds[] = {
    {"Comprobante", "http://www.sat.gob.mx/cfd/3", "3.3", CFDI33::CFDI_3_3, "CFDI 3.3", "Rfc"},
    {"Comprobante", "http://www.sat.gob.mx/cfd/4", "4.0", CFDI33::CFDI_4_0, "CFDI 4.0", "Rfc"},
    {"Retenciones", "http://www.sat.gob.mx/esquemas/retencionpago/1", "1.0",
     CFDI33::CFDI_RETENCIONES_1_0, "Retenciones 1.0", "RFCEmisor"},
};

const char* LocalName(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon == nullptr ? qualified : colon + 1;
}

std::string Prefix(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon == nullptr ? std::string() : std::string(qualified, colon);
}

// The namespace bound to the prefix on the element or one of its ancestors.
std::string NamespaceOf(pugi::xml_node element) {
    const std::string prefix = Prefix(element.name());
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    // The nearest declaration wins, as XML scoping demands: for "cfdi:Comprobante" it looks for
    // xmlns:cfdi on the element, then on its parents. The walk ends at the document node, which is
    // no element, and an unbound prefix gives an empty string.
    for (pugi::xml_node n = element; n.type() == pugi::node_element; n = n.parent()) {
        if (pugi::xml_attribute a = n.attribute(attribute.c_str())) return a.value();
    }
    return {};
}

pugi::xml_node ChildByLocalName(pugi::xml_node parent, const char* local) {
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element &&
            std::strcmp(LocalName(child.name()), local) == 0) {
            return child;
        }
    }
    return {};
}

// Attribute names are case-sensitive, so both spellings are tried, Version first. With neither
// present the result is empty, which matches no known version.
std::string VersionOf(pugi::xml_node root) {
    if (pugi::xml_attribute a = root.attribute("Version")) return a.value();
    return root.attribute("version").value();
}

}  // namespace

DetectedDocument DetectDocument(std::string_view xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        throw CliFailure(kExitLocalError, std::string("not well-formed XML: ") +
                                              parsed.description() + " at byte " +
                                              std::to_string(parsed.offset));
    }
    const pugi::xml_node root = document.document_element();
    const std::string name_space = NamespaceOf(root);
    const std::string version = VersionOf(root);

    for (const KnownKind& kind : kKnownKinds) {
        if (std::strcmp(LocalName(root.name()), kind.root) != 0 || name_space != kind.name_space) {
            continue;
        }
        if (version != kind.version) {
            throw CliFailure(kExitLocalError, std::string(kind.root) + " version \"" + version +
                                                  "\" is not supported");
        }
        DetectedDocument detected;
        detected.Type = kind.type;
        detected.Label = kind.label;
        // pugixml lets lookups on a null node return null nodes and empty text, so a document
        // without Complemento or Emisor needs no test of its own: Stamped is false and the strings
        // are empty.
        const pugi::xml_node complemento = ChildByLocalName(root, "Complemento");
        const pugi::xml_node stamp = ChildByLocalName(complemento, "TimbreFiscalDigital");
        detected.Stamped = stamp != pugi::xml_node();
        detected.StampUuid = stamp.attribute("UUID").value();
        detected.IssuerRfc =
            ChildByLocalName(root, "Emisor").attribute(kind.issuer_rfc_attribute).value();
        return detected;
    }
    throw CliFailure(kExitLocalError,
                     "not a CFDI 3.3, CFDI 4.0 or Retenciones 1.0 document (root " +
                         std::string(root.name()) +
                         (name_space.empty() ? "" : " in " + name_space) + ")");
}

}  // namespace cfdi33::cli
