/*
 * Builds the path that tells a reader where in the document a finding lies. It climbs from the
 * element to the root through the parent links, names each step by namespace rather than by the
 * document's own prefix, and adds a position where siblings would otherwise be indistinguishable.
 * A null element gives an empty path.
 */
#include "validation/findings/NodePath.h"

#include <cstring>
#include <vector>

namespace cfdi33::validation {
namespace {

struct UsualPrefix {
    const char* ns;
    const char* prefix;
};

// The prefixes the authority's schemas and matrices write.
const UsualPrefix kUsualPrefixes[] = {
    {"http://www.sat.gob.mx/cfd/4", "cfdi"},
    {"http://www.sat.gob.mx/cfd/3", "cfdi"},
    {"http://www.sat.gob.mx/Pagos20", "pago20"},
    {"http://www.sat.gob.mx/TimbreFiscalDigital", "tfd"},
    {"http://www.sat.gob.mx/nomina12", "nomina12"},
    {"http://www.sat.gob.mx/esquemas/retencionpago/2", "retenciones"},
};

// Prefixes are ignored: two siblings that bind different prefixes to one namespace still count as
// the same name.
bool SameName(const xmlNode* a, const xmlNode* b) {
    if (std::strcmp(reinterpret_cast<const char*>(a->name),
                    reinterpret_cast<const char*>(b->name)) != 0)
        return false;
    const xmlChar* ns_a = a->ns ? a->ns->href : nullptr;
    const xmlChar* ns_b = b->ns ? b->ns->href : nullptr;
    // With a namespace missing on either side, the names match only when both lack one.
    if (!ns_a || !ns_b) return ns_a == ns_b;
    return std::strcmp(reinterpret_cast<const char*>(ns_a), reinterpret_cast<const char*>(ns_b)) ==
           0;
}

std::string QualifiedName(const xmlNode* element) {
    std::string local = reinterpret_cast<const char*>(element->name);
    if (!element->ns) return local;
    const char* href = reinterpret_cast<const char*>(element->ns->href);
    for (const UsualPrefix& usual : kUsualPrefixes)
        if (href && std::strcmp(href, usual.ns) == 0)
            return std::string(usual.prefix) + ":" + local;
    // A namespace outside the table keeps the document's prefix; a default namespace leaves the
    // bare local name.
    if (element->ns->prefix)
        return reinterpret_cast<const char*>(element->ns->prefix) + (":" + local);
    return local;
}

// "[n]" when a sibling shares the element's name, else nothing.
std::string Position(const xmlNode* element) {
    size_t position = 0;
    size_t same = 0;
    // The root's parent is the document node, so the root gets no position.
    if (!element->parent || element->parent->type != XML_ELEMENT_NODE) return {};
    for (const xmlNode* sibling = element->parent->children; sibling; sibling = sibling->next) {
        if (sibling->type != XML_ELEMENT_NODE || !SameName(sibling, element)) continue;
        ++same;
        if (sibling == element) position = same;
    }
    // The second of three Concepto siblings gives position 2 and same 3, hence "[2]"; a lone one
    // gives same 1 and no suffix.
    return same > 1 ? "[" + std::to_string(position) + "]" : std::string();
}

}  // namespace

std::string NodePath(const xmlNode* element) {
    std::vector<std::string> steps;
    for (const xmlNode* node = element; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        steps.push_back(QualifiedName(node) + Position(node));
    std::string path;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) path += "/" + *step;
    return path;
}

}  // namespace cfdi33::validation
