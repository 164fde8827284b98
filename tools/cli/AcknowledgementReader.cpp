#include "AcknowledgementReader.h"

#include <pugixml.hpp>

#include <cstring>
#include <map>

namespace cfdi33cli {

namespace {

const char* LocalName(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon == nullptr ? qualified : colon + 1;
}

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
        if (!IsNamespaceDeclaration(a.name())) record.emplace_back(LocalName(a.name()), a.value());
    }
}

Record Flatten(pugi::xml_node node);

// Simple children become fields; repeated or nested children become lists
// named after them.
void AddChildren(Record& record, pugi::xml_node node) {
    std::map<std::string, size_t> list_positions;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = LocalName(child.name());
        if (name == "Signature") continue;  // the authority's XML signature is no reading matter
        if (!HasElementChildren(child) && !child.first_attribute()) {
            record.emplace_back(name, child.text().get());
            continue;
        }
        auto found = list_positions.find(name);
        if (found == list_positions.end()) {
            record.emplace_back(name, std::vector<Record>());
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
    Record record{{"document", LocalName(root.name())}};
    for (auto& field : Flatten(root)) record.push_back(std::move(field));
    return record;
}

}  // namespace cfdi33cli
