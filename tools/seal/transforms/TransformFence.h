// Keeps libxml2 and libxslt inside the transforms folder. While a fence is
// alive on a thread, every file those libraries open on that thread must lie
// inside the fence's folder, and nothing is fetched from the network or
// written; their messages are collected on the fence instead of printed.
//
// libxml2 and libxslt take their entity loader, their default security
// preferences and libxslt's message function process-wide, so the fence
// installs them once and they look up the fence of the calling thread;
// threads without a fence keep libxml2's own loader.
#ifndef CFDI33_TOOLS_SEAL_TRANSFORMFENCE_H
#define CFDI33_TOOLS_SEAL_TRANSFORMFENCE_H

#include <libxml/xmlerror.h>
#include <libxslt/security.h>

#include <string>

namespace cfdi33::seal {

class TransformFence {
public:
    // An empty folder allows no file at all.
    explicit TransformFence(std::string folder);
    ~TransformFence();
    TransformFence(const TransformFence&) = delete;
    TransformFence& operator=(const TransformFence&) = delete;

    // What the libraries reported on this thread since the fence went up.
    const std::string& Messages() const { return messages_; }

    // Preferences for a transform context: reads inside the fence only, no
    // network, no writes.
    static xsltSecurityPrefsPtr Preferences();

    // Whether the file (a path or a file: URL) lies inside the folder of the
    // calling thread's fence.
    static bool Allows(const char* url);

    static void Report(const std::string& message);

private:
    std::string folder_;
    std::string messages_;
    TransformFence* outer_;
    void* saved_structured_context_ = nullptr;
    xmlStructuredErrorFunc saved_structured_handler_ = nullptr;
    void* saved_generic_context_ = nullptr;
    xmlGenericErrorFunc saved_generic_handler_ = nullptr;
};

// The folder as an absolute path without symbolic links; empty when it does
// not exist.
std::string CanonicalFolder(const std::string& folder);

}  // namespace cfdi33::seal

#endif
