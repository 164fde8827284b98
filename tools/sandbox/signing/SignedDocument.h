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

// The document is read by the tools' one safe parse (no DOCTYPE, UTF-8 only,
// limits). Throws RequestRejected: SBX201 not XML or refused by that parse
// (with the reason), SBX202 a root other than expected_root in the
// cancellation namespace, SBX203
// no signature, SBX204 a signature that does not verify, that does not cover
// the whole document, or whose KeyInfo lacks the one embedded certificate.
// Safe to call on several threads at once.
SignedDocument VerifySignedDocument(const std::string& xml, const char* expected_root);

// The namespace of the cancellation documents and their parts.
inline constexpr const char* kCancellationDocumentNamespace = "http://cancelacfd.sat.gob.mx";

// Helpers to read the verified tree: elements in the cancellation namespace,
// unqualified attributes.
std::string AttributeOf(xmlNode* element, const char* name);
std::string TextOf(xmlNode* element);
std::vector<xmlNode*> ChildElements(xmlNode* parent, const char* local_name);

}  // namespace cfdi33::sandbox

#endif
