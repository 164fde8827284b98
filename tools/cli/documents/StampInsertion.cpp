#include "cli/documents/StampInsertion.h"

#include "cli/documents/DocumentDetection.h"
#include "cli/documents/XmlTagScanner.h"
#include "cli/failures/CliFailure.h"

#include "document/XmlTreeReading.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace cfdi33::cli {

namespace {

// What the parsed tree says about the root's children: which one is the
// document's Complemento and which its Addenda, by namespace and local name
// as any XML reader resolves them, counted among the root's child elements.
struct TreePlacement {
    std::optional<size_t> complemento;
    std::optional<size_t> addenda;
    std::string root_prefix;  // for a Complemento the stamp needs made
};

TreePlacement PlacementInTree(const document::TaxDocument& document) {
    const char* ns = document.Schema().ns;
    TreePlacement placement;
    size_t index = 0;
    for (const xmlNode* child = document.Root()->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (!placement.complemento && document::IsElement(child, ns, "Complemento"))
            placement.complemento = index;
        else if (!placement.addenda && document::IsElement(child, ns, "Addenda"))
            placement.addenda = index;
        ++index;
    }
    const xmlNs* root_ns = document.Root()->ns;
    if (root_ns != nullptr && root_ns->prefix != nullptr)
        placement.root_prefix = reinterpret_cast<const char*>(root_ns->prefix);
    return placement;
}

// Where the root's child elements lie in the bytes: the scan only locates
// tags, it decides nothing about names or namespaces.
struct ChildTags {
    XmlTag start;                   // the start (or empty) tag
    std::optional<size_t> end_tag;  // offset of its end tag
};

struct TextLayout {
    std::vector<ChildTags> children;
    size_t root_end_tag = 0;
};

TextLayout LayoutOfText(std::string_view document) {
    XmlTagScanner scanner(document);
    std::vector<std::string_view> open_names;
    TextLayout layout;
    bool root_seen = false;
    while (auto tag = scanner.Next()) {
        if (tag->kind == XmlTag::Kind::End) {
            if (open_names.empty() || open_names.back() != tag->name)
                throw std::runtime_error("end tag " + std::string(tag->name) +
                                         " does not match its start tag");
            open_names.pop_back();
            if (open_names.size() == 1) layout.children.back().end_tag = tag->begin;
            if (open_names.empty()) {
                layout.root_end_tag = tag->begin;
                return layout;
            }
            continue;
        }
        if (open_names.empty()) {
            if (root_seen) throw std::runtime_error("more than one root element");
            root_seen = true;
            if (tag->kind == XmlTag::Kind::Empty)
                throw std::runtime_error("the root element is empty");
        } else if (open_names.size() == 1) {
            layout.children.push_back({*tag, std::nullopt});
        }
        if (tag->kind == XmlTag::Kind::Start) open_names.push_back(tag->name);
    }
    throw std::runtime_error("the root element is not closed");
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

const ChildTags& ChildAt(const TextLayout& layout, size_t index) {
    if (index >= layout.children.size())
        throw std::runtime_error("the text holds fewer elements under the root than its tree");
    return layout.children[index];
}

std::string SpliceFiscalStamp(std::string_view document, const TreePlacement& tree,
                              const TextLayout& text, std::string_view stamp_element) {
    if (tree.complemento) {
        const ChildTags& complemento = ChildAt(text, *tree.complemento);
        if (complemento.end_tag)
            return Splice(document, *complemento.end_tag, *complemento.end_tag, stamp_element);
        // <P:Complemento .../> becomes <P:Complemento ...>stamp</P:Complemento>.
        const XmlTag& tag = complemento.start;
        const std::string_view empty_tag = document.substr(tag.begin, tag.end - tag.begin);
        std::string replacement(empty_tag.substr(0, empty_tag.size() - 2));
        replacement += '>';
        replacement += stamp_element;
        replacement += "</" + std::string(tag.name) + ">";
        return Splice(document, tag.begin, tag.end, replacement);
    }
    const std::string name =
        tree.root_prefix.empty() ? "Complemento" : tree.root_prefix + ":Complemento";
    const std::string complemento =
        "<" + name + ">" + std::string(stamp_element) + "</" + name + ">";
    const size_t at = tree.addenda ? ChildAt(text, *tree.addenda).start.begin : text.root_end_tag;
    return Splice(document, at, at, complemento);
}

CliFailure CannotPlace(const std::string& why) {
    return CliFailure(kExitLocalError, "cannot place the stamp into the document: " + why);
}

}  // namespace

std::string InsertFiscalStamp(std::string_view document, std::string_view stamp_element) {
    const document::TaxDocument before = ReadTaxDocument(document);
    if (before.ContainsFiscalStamp()) throw CannotPlace("the document already holds a stamp");
    const TreePlacement tree = PlacementInTree(before);
    std::string stamped;
    try {
        stamped = SpliceFiscalStamp(document, tree, LayoutOfText(document), stamp_element);
    } catch (const std::runtime_error& error) {
        throw CannotPlace(error.what());
    }
    // The tags are located by a scan of the text; the document model must
    // read the result as holding this one stamp in the complement the tree
    // named, or the scan and the model disagree about the document.
    const document::TaxDocument after = ReadTaxDocument(stamped);
    const size_t complements = before.Complements().size() + (tree.complemento ? 0 : 1);
    if (after.FiscalStamps().size() != 1 || after.FiscalStamp() == nullptr ||
        after.Complements().size() != complements || !after.StampLayoutProblem().empty())
        throw CannotPlace("the result does not read as the document with one stamp added");
    return stamped;
}

}  // namespace cfdi33::cli
