/*
 * Places a stamp into the document text by byte offsets, so nothing is serialised anew.
 * SpliceFiscalStamp first has the document model accept the text, then FindPlacement scans the
 * tags once, and the offsets it finds decide between three edits: into an open Complemento, into
 * an empty one, or inside a new one. InsertFiscalStamp reads the result back before returning it.
 * The names and namespaces kept during the scan are views into the document, which must stay alive
 * until the splice is done.
 */
#include "documents/StampInsertion.h"

#include "failures/CliFailure.h"
#include "documents/DocumentDetection.h"
#include "documents/XmlTagScanner.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace cfdi33::cli {

namespace {

using Scope = std::map<std::string_view, std::string_view>;

// Works on a copy of the parent's scope, so a prefix declared again in a child hides the outer one
// only inside that child. The default namespace is kept under the empty prefix, the same key
// PrefixOf gives for a name without a colon.
Scope DeclarationsOf(const XmlTag& tag, const Scope& parent) {
    Scope scope = parent;
    for (const auto& [name, value] : tag.attributes) {
        if (name == "xmlns") {
            scope[std::string_view()] = value;
        } else if (name.substr(0, 6) == "xmlns:") {
            scope[name.substr(6)] = value;
        }
    }
    return scope;
}

// An undeclared prefix and a missing default namespace both give an empty view. The namespaces are
// compared as written in the document, with entities unresolved.
std::string_view NamespaceOf(const XmlTag& tag, const Scope& scope) {
    const auto found = scope.find(PrefixOf(tag.name));
    return found == scope.end() ? std::string_view() : found->second;
}

// Where the stamp goes, found in one pass over the tags.
struct Placement {
    std::string_view root_name;
    std::optional<XmlTag> complemento;          // the start (or empty) tag
    std::optional<size_t> complemento_end_tag;  // offset of its end tag
    std::optional<size_t> addenda_begin;
    std::optional<size_t> root_end_tag;
};

// Keeps a stack of open names and a parallel stack of their scopes; both are pushed for a start
// tag and popped for an end tag, while an empty tag touches neither. The stack's size before the
// push is the element's depth: 0 for the root, 1 for its children.
Placement FindPlacement(std::string_view document) {
    XmlTagScanner scanner(document);
    std::vector<Scope> scopes;
    std::vector<std::string_view> open_names;
    std::string_view root_namespace;
    Placement placement;
    bool inside_complemento = false;

    while (auto tag = scanner.Next()) {
        if (tag->kind == XmlTag::Kind::End) {
            if (open_names.empty() || open_names.back() != tag->name) {
                throw std::runtime_error("end tag " + std::string(tag->name) +
                                         " does not match its start tag");
            }
            open_names.pop_back();
            scopes.pop_back();
            // Tested after the pop: one name left means that a direct child of the root has just
            // closed. A Complemento nested deeper leaves more names open and so cannot be taken
            // for the end of the chosen one.
            if (open_names.size() == 1 && inside_complemento) {
                placement.complemento_end_tag = tag->begin;
                inside_complemento = false;
            }
            if (open_names.empty()) {
                placement.root_end_tag = tag->begin;
                // Whatever follows the root's end tag is not scanned.
                break;
            }
            continue;
        }
        // The tag's own declarations are added before its namespace is looked up, because an
        // element may declare the very prefix it uses.
        const Scope scope = DeclarationsOf(*tag, scopes.empty() ? Scope() : scopes.back());
        const size_t depth = open_names.size();
        if (depth == 0) {
            if (!placement.root_name.empty())
                throw std::runtime_error("more than one root element");
            placement.root_name = tag->name;
            root_namespace = NamespaceOf(*tag, scope);
            if (tag->kind == XmlTag::Kind::Empty)
                throw std::runtime_error("the root element is empty");
        } else if (depth == 1 && NamespaceOf(*tag, scope) == root_namespace) {
            const std::string_view local = LocalNameOf(tag->name);
            // The first Complemento wins and later ones are ignored. An empty tag leaves
            // inside_complemento false, so complemento_end_tag stays unset, and that is how the
            // caller tells the two forms apart.
            if (local == "Complemento" && !placement.complemento) {
                placement.complemento = *tag;
                inside_complemento = tag->kind == XmlTag::Kind::Start;
            } else if (local == "Addenda" && !placement.addenda_begin) {
                placement.addenda_begin = tag->begin;
            }
        }
        if (tag->kind == XmlTag::Kind::Start) {
            open_names.push_back(tag->name);
            scopes.push_back(scope);
        }
    }
    if (!placement.root_end_tag) throw std::runtime_error("the root element is not closed");
    return placement;
}

// Replaces the bytes from begin up to, not including, end; with begin equal to end it only
// inserts. Splice("abcd", 1, 3, "X") gives "aXd".
std::string Splice(std::string_view document, size_t begin, size_t end, std::string_view insert) {
    std::string out;
    out.reserve(document.size() + insert.size());
    out.append(document.substr(0, begin));
    out.append(insert);
    out.append(document.substr(end));
    return out;
}

// The stamp's bytes placed by the scan of the tags.
std::string SpliceFiscalStamp(std::string_view document, std::string_view stamp_element);

}  // namespace

std::string InsertFiscalStamp(std::string_view document, std::string_view stamp_element) {
    std::string stamped = SpliceFiscalStamp(document, stamp_element);
    // The bytes are placed by a scan of the tags; the document model must read
    // the result as stamped, or the scan and the model disagree about it.
    if (ReadTaxDocument(stamped).FiscalStamp() == nullptr)
        throw CliFailure(kExitLocalError,
                         "cannot place the stamp into the document: the result does not read as "
                         "stamped");
    return stamped;
}

namespace {

std::string SpliceFiscalStamp(std::string_view document, std::string_view stamp_element) {
    // Called only for its exception: a text the model refuses fails here with the model's reason,
    // before the scan starts.
    ReadTaxDocument(document);
    Placement placement;
    try {
        placement = FindPlacement(document);
    } catch (const std::runtime_error& error) {
        throw CliFailure(kExitLocalError,
                         std::string("cannot place the stamp into the document: ") + error.what());
    }

    // Must be tested before the plain complemento, which is set for both forms. Inserting right at
    // the end tag puts the stamp after the complements already there.
    if (placement.complemento_end_tag) {
        const size_t at = *placement.complemento_end_tag;
        return Splice(document, at, at, stamp_element);
    }
    if (placement.complemento) {
        // <P:Complemento .../> becomes <P:Complemento ...>stamp</P:Complemento>.
        const XmlTag& tag = *placement.complemento;
        // The scanner reports Empty only for a tag that ends in "/>", so cutting two bytes leaves
        // the name and attributes: "<cfdi:Complemento/>" becomes "<cfdi:Complemento" before the
        // '>' is added.
        const std::string_view empty_tag = document.substr(tag.begin, tag.end - tag.begin);
        std::string replacement(empty_tag.substr(0, empty_tag.size() - 2));
        replacement += '>';
        replacement += stamp_element;
        replacement += "</" + std::string(tag.name) + ">";
        return Splice(document, tag.begin, tag.end, replacement);
    }

    const std::string_view prefix = PrefixOf(placement.root_name);
    const std::string name = prefix.empty() ? "Complemento" : std::string(prefix) + ":Complemento";
    const std::string complemento =
        "<" + name + ">" + std::string(stamp_element) + "</" + name + ">";
    // Either offset lies directly inside the root, where the root's prefix is still bound to its
    // namespace, so the new element needs no declaration of its own.
    const size_t at = placement.addenda_begin ? *placement.addenda_begin : *placement.root_end_tag;
    return Splice(document, at, at, complemento);
}

}  // namespace

}  // namespace cfdi33::cli
