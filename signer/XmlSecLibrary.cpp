#include "XmlSecLibrary.h"

#include "SignFailure.h"

#include <libxml/parser.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

namespace ZozOriv {
namespace {

// The module reports through its result record only, never on stderr.
void DiscardXmlSecError(const char*, int, const char*, const char*, const char*, int, const char*) {
}

bool InitializeOnce() {
    xmlInitParser();
    if (xmlSecInit() < 0) return false;
    if (xmlSecCheckVersion() != 1) return false;
    xmlSecErrorsSetCallback(DiscardXmlSecError);
    if (xmlSecCryptoAppInit(nullptr) < 0) return false;
    return xmlSecCryptoInit() >= 0;
}

}  // namespace

void EnsureXmlSecInitialized() {
    // Never shut down: the host may sign again at any time until it exits.
    static const bool initialized = InitializeOnce();
    if (!initialized)
        throw SignFailure(CFDI33::SIGN_CRYPTO_ERROR, "the XML security library could not start");
}

}  // namespace ZozOriv
