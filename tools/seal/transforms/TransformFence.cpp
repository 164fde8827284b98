/*
 * Confines libxml2 and libxslt to one folder per thread and gathers their messages. Process-wide
 * hooks are installed once and consult thread-local pointers to the innermost living fence; with
 * no fence they let the request through. File requests pass through Allows, which compares
 * resolved real paths, and refusals are recorded with Report. Fences nest as a stack, so each must
 * be destroyed on the thread that created it, in reverse order of creation.
 */
#include "seal/transforms/TransformFence.h"

#include "handles/LibXmlHandles.h"

#include <libxml/globals.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxslt/xsltutils.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace cfdi33::seal {
namespace {

thread_local TransformFence* current_fence = nullptr;
// Points into the current fence's folder_, so it has to change together with current_fence.
thread_local std::string* current_folder = nullptr;

// The loader that was active before installation; FencedLoader delegates to it.
xmlExternalEntityLoader libxml_loader = nullptr;

using XmlStringOwner = handles::UniqueHandle<char, handles::FreeXmlMemory>;

// Messages longer than 1023 characters are cut to fit the buffer.
std::string Format(const char* format, va_list arguments) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    return buffer;
}

// libxslt keeps this handler after a fence is gone, so messages on a thread without one go to
// stderr.
void GenericMessage(void*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = Format(format, arguments);
    va_end(arguments);
    if (current_fence != nullptr)
        TransformFence::Report(message);
    else
        std::fputs(message.c_str(), stderr);
}

void StructuredMessage(void*, xmlErrorPtr error) {
    if (error != nullptr && error->message != nullptr) TransformFence::Report(error->message);
}

// A file: URL or a plain path to a path; empty for any other scheme.
std::string LocalPath(const char* url) {
    std::string text = url != nullptr ? url : "";
    if (text.rfind("file://localhost/", 0) == 0)
        text.erase(0, std::strlen("file://localhost"));
    else if (text.rfind("file:///", 0) == 0)
        text.erase(0, std::strlen("file://"));
    else if (text.find(':') != std::string::npos)
        return {};
    return text;
}

// realpath resolves symbolic links and ".." and fails when the file does not exist, so empty means
// there is nothing to open.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (path.empty() || realpath(path.c_str(), resolved) == nullptr) return {};
    return resolved;
}

xmlParserInputPtr FencedLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (current_fence == nullptr) return libxml_loader(url, id, context);
    if (!TransformFence::Allows(url)) {
        TransformFence::Report(std::string("refused to load \"") + (url ? url : "") +
                               "\": only files inside the transforms folder may be read\n");
        return nullptr;
    }
    return libxml_loader(url, id, context);
}

// libxslt reads 1 as permission and 0 as refusal. Since these preferences are also the process
// default, a thread without a fence must get 1.
int AllowRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value) {
    if (current_fence == nullptr) return 1;
    if (TransformFence::Allows(value)) return 1;
    TransformFence::Report(std::string("refused to read \"") + (value ? value : "") +
                           "\": only files inside the transforms folder may be read\n");
    return 0;
}

int Refuse(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value) {
    if (current_fence == nullptr) return 1;
    TransformFence::Report(std::string("refused \"") + (value ? value : "") +
                           "\": transforms may not use the network or write files\n");
    return 0;
}

xsltSecurityPrefsPtr MakePreferences() {
    xsltSecurityPrefsPtr preferences = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(preferences, XSLT_SECPREF_READ_FILE, AllowRead);
    xsltSetSecurityPrefs(preferences, XSLT_SECPREF_WRITE_FILE, Refuse);
    xsltSetSecurityPrefs(preferences, XSLT_SECPREF_CREATE_DIRECTORY, Refuse);
    xsltSetSecurityPrefs(preferences, XSLT_SECPREF_READ_NETWORK, Refuse);
    xsltSetSecurityPrefs(preferences, XSLT_SECPREF_WRITE_NETWORK, Refuse);
    return preferences;
}

// Kept for the life of the process: transform contexts of any thread use it.
xsltSecurityPrefsPtr shared_preferences = nullptr;

void InstallOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        xmlInitParser();
        // The previous loader must be saved before the replacement; fetched afterwards it would be
        // FencedLoader itself, which would then call itself without end.
        libxml_loader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(FencedLoader);
        xsltSetGenericErrorFunc(nullptr, GenericMessage);
        shared_preferences = MakePreferences();
        // Stylesheet includes are checked against the default preferences.
        xsltSetDefaultSecurityPrefs(shared_preferences);
    });
}

}  // namespace

std::string CanonicalFolder(const std::string& folder) { return RealPath(folder); }

TransformFence::TransformFence(std::string folder)
    : folder_(std::move(folder)), outer_(current_fence) {
    // libxml2 must be initialised before any thread touches its error state.
    InstallOnce();
    // The handlers in force are saved before they are replaced, so the destructor can put back
    // those of an enclosing fence or of the host program.
    saved_structured_context_ = xmlStructuredErrorContext;
    saved_structured_handler_ = xmlStructuredError;
    saved_generic_context_ = xmlGenericErrorContext;
    saved_generic_handler_ = xmlGenericError;
    current_fence = this;
    current_folder = &folder_;
    xmlSetStructuredErrorFunc(nullptr, StructuredMessage);
    xmlSetGenericErrorFunc(nullptr, GenericMessage);
}

TransformFence::~TransformFence() {
    xmlSetStructuredErrorFunc(saved_structured_context_, saved_structured_handler_);
    xmlSetGenericErrorFunc(saved_generic_context_, saved_generic_handler_);
    current_fence = outer_;
    // Going back to the outer fence also restores its folder; the outer fence is still alive
    // because it was created earlier.
    current_folder = outer_ != nullptr ? &outer_->folder_ : nullptr;
}

xsltSecurityPrefsPtr TransformFence::Preferences() {
    // Installing here as well makes the preferences available even if no fence has been created
    // yet.
    InstallOnce();
    return shared_preferences;
}

bool TransformFence::Allows(const char* url) {
    if (current_folder == nullptr || current_folder->empty()) return false;
    std::string path = LocalPath(url);
    std::string resolved = RealPath(path);
    // The literal path is tried first, so a file whose name really contains '%' is found as it is;
    // only when that fails is "a%20b" tried as "a b".
    if (resolved.empty() && path.find('%') != std::string::npos) {
        XmlStringOwner unescaped(xmlURIUnescapeString(path.c_str(), 0, nullptr));
        if (unescaped.get() != nullptr) resolved = RealPath(unescaped.get());
    }
    const std::string& folder = *current_folder;
    // The slash test stops a sibling from passing on a shared prefix: with folder "/t/xslt",
    // "/t/xslt2/a" has '2' at index 7 and is refused, while "/t/xslt/a" has '/' there and is
    // allowed. The folder itself is refused. The comparison is textual, so the fence's folder must
    // already be canonical.
    return !resolved.empty() && resolved.size() > folder.size() &&
           resolved.compare(0, folder.size(), folder) == 0 && resolved[folder.size()] == '/';
}

// Only the innermost fence receives the message; without a fence it is dropped.
void TransformFence::Report(const std::string& message) {
    if (current_fence != nullptr) current_fence->messages_ += message;
}

}  // namespace cfdi33::seal
