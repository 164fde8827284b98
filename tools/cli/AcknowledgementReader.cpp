/*
 * Turns an acknowledgement's XML into an ordered Record with snake_case keys. ReadAcknowledgement
 * puts the root's name first and then appends what Flatten gathers: attributes, then child
 * elements. AddChildren calls Flatten again for children that have a structure of their own, so
 * nesting in the XML becomes lists of records. XML that can't be parsed raises nothing: it comes
 * back as a record with an empty document name and an error text.
 */
#include "AcknowledgementReader.h"

#include <pugixml.hpp>

#include <cstring>
#include <map>

namespace cfdi33::cli {

namespace {

const char* LocalName(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon == nullptr ? qualified : colon + 1;
}

// "EstatusUUID" -> "estatus_uuid", "RfcEmisor" -> "rfc_emisor": the tool's
// one key style.
std::string SnakeCase(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = c >= 'A' && c <= 'Z';
        if (upper && i > 0) {
            const char before = name[i - 1];
            const bool after_lower =
                (before >= 'a' && before <= 'z') || (before >= '0' && before <= '9');
            // Splits before the last capital of a run when a small letter follows: in "RFCEmisor"
            // the E comes after C and before m, giving "rfc_emisor". "UUID" has no such place and
            // becomes "uuid".
            const bool ends_acronym = before >= 'A' && before <= 'Z' && i + 1 < name.size() &&
                                      name[i + 1] >= 'a' && name[i + 1] <= 'z';
            if (after_lower || ends_acronym) out += '_';
        }
        out += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// The authority's status codes are numbers.
Value FieldValue(const std::string& name, const char* text) {
    // Compared with the name as the XML spells it, before SnakeCase.
    static constexpr const char* kNumericFields[] = {"EstatusUUID", "CodEstatus"};
    for (const char* numeric : kNumericFields) {
        if (name != numeric) continue;
        const std::string digits = text;
        // At most nine digits, so stoll can't overflow and throw. Empty, signed or longer text
        // stays a string.
        if (!digits.empty() && digits.size() < 10 &&
            digits.find_first_not_of("0123456789") == std::string::npos) {
            return int64_t{std::stoll(digits)};
        }
    }
    return std::string(text);
}

// The lists a document always has, empty or not.
struct KnownList {
    const char* document;
    const char* list;
};
constexpr KnownList kKnownLists[] = {
    {"Acuse", "Folios"},
    {"AcuseAceptacionRechazo", "Folios"},
    {"AcusePeticionesPendientes", "UUID"},
};

// Also true for attributes with the xsi prefix, such as xsi:schemaLocation, which say nothing
// about the acknowledgement itself.
bool IsNamespaceDeclaration(const char* name) {
    return std::strcmp(name, "xmlns") == 0 || std::strncmp(name, "xmlns:", 6) == 0 ||
           std::strncmp(name, "xsi:", 4) == 0;
}

bool HasElementChildren(pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) return true;
    }
    return false;
}

void AddAttributes(Record& record, pugi::xml_node node) {
    for (pugi::xml_attribute a : node.attributes()) {
        if (IsNamespaceDeclaration(a.name())) continue;
        const std::string name = LocalName(a.name());
        record.emplace_back(SnakeCase(name), FieldValue(name, a.value()));
    }
}

// Declared ahead because AddChildren and Flatten call each other.
Record Flatten(pugi::xml_node node);

// Simple children become fields; repeated or nested children become lists
// named after them.
void AddChildren(Record& record, pugi::xml_node node) {
    // Keeps indexes, not pointers: record grows during the loop and may move its elements. A list
    // stays where its first child appeared.
    std::map<std::string, size_t> list_positions;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = LocalName(child.name());
        if (name == "Signature") continue;  // the authority's XML signature is no reading matter
        if (!HasElementChildren(child) && !child.first_attribute()) {
            record.emplace_back(SnakeCase(name), FieldValue(name, child.text().get()));
            continue;
        }
        auto found = list_positions.find(name);
        if (found == list_positions.end()) {
            record.emplace_back(SnakeCase(name), std::vector<Record>());
            found = list_positions.emplace(name, record.size() - 1).first;
        }
        auto& list = std::get<std::vector<Record>>(record[found->second].second.Get());
        list.push_back(Flatten(child));
    }
}

Record Flatten(pugi::xml_node node) {
    Record record;
    AddAttributes(record, node);
    AddChildren(record, node);
    // Keeps the text of an element that has attributes but no child elements: <UUID
    // EstatusUUID="201">abc</UUID> gives estatus_uuid 201 and value "abc".
    if (!HasElementChildren(node) && node.text()) record.emplace_back("value", node.text().get());
    return record;
}

}  // namespace

Record ReadAcknowledgement(const std::string& xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        return {{"document", ""},
                {"error", std::string("not well-formed XML: ") + parsed.description()}};
    }
    const pugi::xml_node root = document.document_element();
    const std::string root_name = LocalName(root.name());
    Record record{{"document", root_name}};
    for (auto& field : Flatten(root)) record.push_back(std::move(field));
    // Gives a known document an empty list where it had no such element, so readers find the key
    // either way. The key passes through SnakeCase to match what AddChildren would have written.
    for (const KnownList& known : kKnownLists) {
        const std::string key = SnakeCase(known.list);
        if (root_name == known.document && FindField(record, key) == nullptr)
            record.emplace_back(key, std::vector<Record>());
    }
    return record;
}

}  // namespace cfdi33::cli
