// Verifies the XML signature of a cancellation or accept/reject document and
// yields the verified tree together with the signer's identity. Data is only
// ever read from that same tree, so what the sandbox acts on is what was signed.
#ifndef CFDI33_TOOLS_SANDBOX_SIGNEDDOCUMENT_H
#define CFDI33_TOOLS_SANDBOX_SIGNEDDOCUMENT_H

#include "handles/LibXmlHandles.h"

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace cfdi33::sandbox {

struct SignedDocument {
    handles::XmlDocPtr doc;
    std::string signer_rfc;
    std::string certificate_number;
};

// Throws RequestRejected: SBX201 not XML, SBX202 wrong root element, SBX203
// no signature, SBX204 a signature that does not verify, that does not cover
// the whole document, or whose KeyInfo lacks the one embedded certificate.
// Safe to call on several threads at once.
SignedDocument VerifySignedDocument(const std::string& xml, const char* expected_root);

// Helpers to read the verified tree by local names.
std::string AttributeOf(xmlNode* element, const char* name);
std::string TextOf(xmlNode* element);
std::vector<xmlNode*> ChildElements(xmlNode* parent, const char* local_name);

}  // namespace cfdi33::sandbox

#endif
