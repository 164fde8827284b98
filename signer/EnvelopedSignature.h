#ifndef ZOZORIV_ENVELOPEDSIGNATURE_H
#define ZOZORIV_ENVELOPEDSIGNATURE_H

#include "signer/SignerCredentials.h"

#include <string>

namespace ZozOriv {

// Appends the enveloped XML signature the tax authority expects (inclusive
// C14N, RSA-SHA1, SHA-1 digest of the whole document, X509Data and KeyValue)
// as the root's last child and returns the document as one UTF-8 line.
// Throws SignFailure.
std::string SignEnveloped(const char* document, const SignerCredentials& credentials);

}  // namespace ZozOriv

#endif
