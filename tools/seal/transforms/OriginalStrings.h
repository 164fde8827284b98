// The cadena original of a document: the text its seal signs, as the tax
// authority's transform for its kind makes it. Each transform is compiled the
// first time a document of its kind comes, once for the object; the object
// is then used from any number of threads.
#ifndef CFDI33_TOOLS_SEAL_ORIGINALSTRINGS_H
#define CFDI33_TOOLS_SEAL_ORIGINALSTRINGS_H

#include "seal/transforms/CompiledStylesheet.h"
#include "seal/xml/DocumentLayout.h"
#include "seal/xml/XmlDocument.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace cfdi33::seal {

class OriginalStrings {
public:
    explicit OriginalStrings(std::string folder);
    OriginalStrings(const OriginalStrings&) = delete;
    OriginalStrings& operator=(const OriginalStrings&) = delete;

    // Of the whole document, by its root; throws SealError.
    std::string Of(std::string_view xml) const;
    // Of a parsed document whose root is of that kind; throws SealError.
    std::string Of(XmlDocument& document, DocumentKind kind) const;

    // The transform of a kind, compiled on first use.
    const CompiledStylesheet& Transform(DocumentKind kind) const;

    const std::string& Folder() const { return folder_; }

private:
    struct Slot {
        std::once_flag compiled;
        std::unique_ptr<CompiledStylesheet> stylesheet;
    };

    std::string folder_;
    mutable std::array<Slot, kDocumentKindCount> slots_;
};

// The one instance of the process, on the default transforms folder.
const OriginalStrings& SharedOriginalStrings();

}  // namespace cfdi33::seal

#endif
