/*
 * Parses an acknowledgement with libxml2 and folds its tree into one Record. ReadAcknowledgement
 * flattens the root; Flatten and AddChildren then call each other at every nested level, so a
 * group element becomes a record inside a list of its parent's record. Field names read from the
 * tree go through AuthorityFieldKey or AuthorityListKey, while FieldValue decides by the
 * authority's own name whether a value becomes a number. A DocumentError from the parse comes back
 * as a record, not as an exception.
 */
#include "cli/documents/AcknowledgementReader.h"

#include "cli/documents/AuthorityFieldNames.h"
#include "cli/failures/ErrorFields.h"

#include "document/DocumentError.h"
#include "document/SafeXmlParser.h"
#include "document/XmlTreeReading.h"

#include <cstring>
#include <map>

namespace cfdi33::cli {

namespace {

constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

std::string NameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// The authority's status codes are numbers; an empty value is absent.
Value FieldValue(const std::string& name, const std::string& text) {
    if (text.empty()) return nullptr;
    static constexpr const char* kNumericFields[] = {"EstatusUUID", "CodEstatus"};
    for (const char* numeric : kNumericFields) {
        if (name != numeric) continue;
        const std::string& digits = text;
        // Nine digits at most, so stoll cannot overflow: "201" becomes the number 201, while a
        // value with a letter or a sign, or of ten digits or more, stays text.
        if (!digits.empty() && digits.size() < 10 &&
            digits.find_first_not_of("0123456789") == std::string::npos) {
            return int64_t{std::stoll(digits)};
        }
    }
    return text;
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

// Schema locations and the like are about the document, not in it.
bool IsSchemaInstance(const xmlAttr* attribute) {
    return attribute->ns != nullptr && attribute->ns->href != nullptr &&
           std::strcmp(reinterpret_cast<const char*>(attribute->ns->href),
                       kSchemaInstanceNamespace) == 0;
}

bool HasElementChildren(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return true;
    }
    return false;
}

// The element's own text; white space alone is no text.
std::string OwnText(const xmlNode* node) { return document::TextOf(node); }

// True for a text node of white space too; it tells an element with content from an empty one, for
// which Flatten adds no text field.
bool HasText(const xmlNode* node) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) return true;
    }
    return false;
}

std::string ValueOf(const xmlAttr* attribute) {
    // xmlNodeGetContent allocates the string it returns; the handle frees it once the copy is
    // made. A null result reads as empty, which FieldValue turns into null.
    const handles::XmlTextPtr value(xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute)));
    return value ? reinterpret_cast<const char*>(value.get()) : std::string();
}

void AddAttributes(Record& record, const xmlNode* node) {
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
        if (IsSchemaInstance(a)) continue;
        const std::string name = reinterpret_cast<const char*>(a->name);
        record.emplace_back(AuthorityFieldKey(name), FieldValue(name, ValueOf(a)));
    }
}

Record Flatten(const xmlNode* node);

// Simple children become fields; repeated or nested children become lists
// named after them.
void AddChildren(Record& record, const xmlNode* node) {
    // Holds positions, not pointers, because emplace_back may move the record's fields; a position
    // stays right since fields are only appended here.
    std::map<std::string, size_t> list_positions;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        const std::string name = NameOf(child);
        if (name == "Signature") continue;  // the authority's XML signature is no reading matter
        // libxml2 keeps namespace declarations out of properties, so an xmlns alone leaves a child
        // simple; any real attribute, xsi ones included, sends it to a list.
        if (!HasElementChildren(child) && child->properties == nullptr) {
            record.emplace_back(AuthorityFieldKey(name), FieldValue(name, OwnText(child)));
            continue;
        }
        auto found = list_positions.find(name);
        if (found == list_positions.end()) {
            record.emplace_back(AuthorityListKey(name), std::vector<Record>());
            found = list_positions.emplace(name, record.size() - 1).first;
        }
        // Of two Folios the first makes the list and the second finds it, so both become items of
        // one "uuid_results", in document order.
        auto& list = std::get<std::vector<Record>>(record[found->second].second.Get());
        list.push_back(Flatten(child));
    }
}

Record Flatten(const xmlNode* node) {
    Record record;
    AddAttributes(record, node);
    AddChildren(record, node);
    // An element with attributes and text: the text under the element's own key.
    if (!HasElementChildren(node) && HasText(node))
        record.emplace_back(AuthorityFieldKey(NameOf(node)),
                            FieldValue(NameOf(node), OwnText(node)));
    return record;
}

}  // namespace

Record ReadAcknowledgement(const std::string& xml) {
    handles::XmlDocPtr document;
    try {
        document = document::ParseSafeXml(xml);
    } catch (const document::DocumentError& error) {
        Record unreadable{{"document", nullptr}};
        AddErrorFields(unreadable, error.what());
        return unreadable;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    const std::string root_name = NameOf(root);
    Record record{{"document", root_name}};
    for (auto& field : Flatten(root)) record.push_back(std::move(field));
    // The FindField test keeps a filled list from being added twice: an Acuse without Folios gets
    // an empty "uuid_results", one with them keeps its own.
    for (const KnownList& known : kKnownLists) {
        const std::string key = AuthorityListKey(known.list);
        if (root_name == known.document && FindField(record, key) == nullptr)
            record.emplace_back(key, std::vector<Record>());
    }
    return record;
}

}  // namespace cfdi33::cli
