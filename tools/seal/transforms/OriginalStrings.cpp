/*
 * Produces a document's original string by finding the layout of its kind, compiling that kind's
 * stylesheet on demand and applying it. Compiled stylesheets stay in slots_ for the life of the
 * object, so references from Transform remain valid as long as it does.
 */
#include "seal/transforms/OriginalStrings.h"

#include "seal/transforms/TransformsFolder.h"

namespace cfdi33::seal {

OriginalStrings::OriginalStrings(std::string folder) : folder_(std::move(folder)) {}

const CompiledStylesheet& OriginalStrings::Transform(DocumentKind kind) const {
    // The kind's numeric value is the slot index; at() throws if it is out of range.
    Slot& slot = slots_.at(static_cast<size_t>(kind));
    // A failed compilation throws out of call_once, so the next caller tries again.
    std::call_once(slot.compiled, [&] {
        slot.stylesheet = std::make_unique<CompiledStylesheet>(folder_, LayoutOf(kind).transform);
    });
    return *slot.stylesheet;
}

std::string OriginalStrings::Of(XmlDocument& document, DocumentKind kind) const {
    return Transform(kind).Apply(document);
}

std::string OriginalStrings::Of(std::string_view xml) const {
    // This freshly parsed document belongs to the call, so the transform may alter it.
    XmlDocument document = XmlDocument::Parse(xml);
    return Of(document, LayoutOf(document.Root()).kind);
}

const OriginalStrings& SharedOriginalStrings() {
    // Initialisation of a local static is thread-safe, so concurrent first callers get the same
    // object.
    static const OriginalStrings shared(DefaultTransformsFolder());
    return shared;
}

}  // namespace cfdi33::seal
