/*
 * Compiles an XSLT file and runs it over parsed documents, returning the output as a string.
 * Construction and each Apply raise their own TransformFence on the same folder, so file access is
 * confined and libxslt's messages are at hand for the exception text. Apply keeps its working
 * state in a context of its own and does not change the object's members.
 */
#include "seal/transforms/CompiledStylesheet.h"

#include "seal/shared/SealError.h"
#include "seal/transforms/TransformFence.h"

#include <libxslt/xsltutils.h>

namespace cfdi33::seal {
namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// path_ is built from folder_, so folder_ must stay declared first in the class.
CompiledStylesheet::CompiledStylesheet(const std::string& folder, const std::string& relative_path)
    : folder_(CanonicalFolder(folder)), path_(folder_ + "/" + relative_path) {
    if (folder_.empty())
        throw SealError(SealError::Kind::Transforms,
                        "the transforms folder " + folder + " does not exist");
    TransformFence fence(folder_);
    // Allows resolves the real path, so it fails for a missing file as well as for one that leads
    // outside the folder.
    if (!TransformFence::Allows(path_.c_str()))
        throw SealError(SealError::Kind::Transforms,
                        "the transform " + relative_path + " is missing from " + folder_);
    stylesheet_.reset(xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(path_.c_str())));
    // libxslt can return a stylesheet that still has compile errors counted in it, so a non-null
    // pointer is not enough.
    if (!stylesheet_ || stylesheet_->errors > 0) {
        stylesheet_.reset();
        throw SealError(SealError::Kind::Transforms,
                        "cannot compile the transform " + path_ + ": " + Trimmed(fence.Messages()));
    }
}

std::string CompiledStylesheet::Apply(XmlDocument& document) const {
    TransformFence fence(folder_);
    TransformContextPtr context(xsltNewTransformContext(stylesheet_.get(), document.get()));
    if (!context) throw SealError(SealError::Kind::Transforms, "cannot start the transform");
    xsltSetCtxtSecurityPrefs(TransformFence::Preferences(), context.get());
    handles::XmlDocPtr result(xsltApplyStylesheetUser(stylesheet_.get(), document.get(), nullptr,
                                                      nullptr, nullptr, context.get()));
    // A result tree can exist although the run was stopped, by a terminating xsl:message for
    // instance, so the state is checked too.
    if (!result || context->state != XSLT_STATE_OK)
        throw SealError(SealError::Kind::Transforms,
                        "the transform " + path_ + " failed: " + Trimmed(fence.Messages()));
    xmlChar* text = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&text, &length, result.get(), stylesheet_.get()) != 0)
        throw SealError(SealError::Kind::Transforms, "cannot write the transform's result");
    handles::XmlTextPtr owner(text);
    // An empty result is saved successfully with a null text.
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length))
               : std::string();
}

}  // namespace cfdi33::seal
