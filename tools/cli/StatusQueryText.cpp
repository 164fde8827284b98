/*
 * Gathers the four values of a status query from a stamped document and writes them out as query
 * text. StatusQueryFromDocument takes the UUID and issuer from DetectDocument, then parses the XML
 * itself for the receiver and total, whose place depends on the document type. BuildStatusQuery
 * joins such values, percent-encoding each one so that none can break the query's own syntax.
 */
#include "StatusQueryText.h"

#include "CliFailure.h"
#include "DocumentDetection.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>

namespace cfdi33::cli {

namespace {

// Goes byte by byte, so a UTF-8 character takes several escapes: "Ñ" becomes %C3%91, "&" becomes
// %26.
std::string PercentEncode(const std::string& value) {
    std::string out;
    for (const unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            // A percent sign, two hex digits and the terminator fill it exactly.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// Compares what follows the colon, so "cfdi:Receptor" matches "Receptor" under whatever prefix. A
// miss gives a null node, which pugixml lets callers search further or read as empty.
pugi::xml_node ChildByLocalName(pugi::xml_node parent, const char* local) {
    for (pugi::xml_node child : parent.children()) {
        const char* colon = std::strchr(child.name(), ':');
        if (std::strcmp(colon == nullptr ? child.name() : colon + 1, local) == 0) return child;
    }
    return {};
}

}  // namespace

std::string BuildStatusQuery(const StatusQueryValues& values) {
    return "?re=" + PercentEncode(values.issuer_rfc) + "&rr=" + PercentEncode(values.receiver_rfc) +
           "&tt=" + PercentEncode(values.total) + "&id=" + PercentEncode(values.uuid);
}

StatusQueryValues StatusQueryFromDocument(std::string_view stamped_xml) {
    const DetectedDocument detected = DetectDocument(stamped_xml);
    if (!detected.Stamped)
        throw CliFailure(kExitLocalError, "the document carries no fiscal stamp");
    pugi::xml_document document;
    document.load_buffer(stamped_xml.data(), stamped_xml.size());
    const pugi::xml_node root = document.document_element();
    StatusQueryValues values;
    values.uuid = detected.StampUuid;
    values.issuer_rfc = detected.IssuerRfc;
    if (detected.Type == CFDI33::CFDI_RETENCIONES_1_0) {
        const pugi::xml_node national =
            ChildByLocalName(ChildByLocalName(root, "Receptor"), "Nacional");
        // Stands in only when Nacional is absent; a Nacional without RFCRecep leaves the value
        // empty.
        values.receiver_rfc = national ? national.attribute("RFCRecep").value() : "XEXX010101000";
        values.total = ChildByLocalName(root, "Totales").attribute("montoTotOperacion").value();
    } else {
        values.receiver_rfc = ChildByLocalName(root, "Receptor").attribute("Rfc").value();
        values.total = root.attribute("Total").value();
    }
    // A missing node or attribute reads as an empty string, so this one test catches both.
    if (values.issuer_rfc.empty() || values.receiver_rfc.empty() || values.total.empty()) {
        throw CliFailure(kExitLocalError,
                         "the document lacks its issuer RFC, receiver RFC or total");
    }
    return values;
}

}  // namespace cfdi33::cli
