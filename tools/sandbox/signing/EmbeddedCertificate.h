// The signer's certificate as a signature carries it, in
// ds:KeyInfo/ds:X509Data/ds:X509Certificate. Signatures are verified with
// the key of this certificate and nothing else: nothing a document names is
// fetched, looked up or trusted in its place.
#ifndef CFDI33_TOOLS_SANDBOX_EMBEDDEDCERTIFICATE_H
#define CFDI33_TOOLS_SANDBOX_EMBEDDEDCERTIFICATE_H

#include "handles/OpenSslHandles.h"

#include <libxml/tree.h>

#include <string>

namespace cfdi33::sandbox {

struct EmbeddedCertificate {
    std::string der;
    handles::X509Ptr certificate;
};

// Throws RequestRejected (SBX204) when the KeyInfo of the ds:Signature
// element holds a RetrievalMethod, no certificate, more than one, or one
// that is not a base64 DER X.509 certificate.
EmbeddedCertificate ReadEmbeddedCertificate(xmlNode* signature);

}  // namespace cfdi33::sandbox

#endif
