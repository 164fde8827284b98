#include "signer/XmlSecLibrary.h"

#include "signer/SignFailure.h"

#include <libxml/parser.h>
#include <openssl/crypto.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

namespace ZozOriv {
namespace {

// The module reports through its result record only, never on stderr.
void DiscardXmlSecError(const char*, int, const char*, const char*, const char*, int, const char*) {
}

bool InitializeOnce() {
#ifdef _WIN32
    // The crypto library starts without a configuration file, before the
    // XML security library (or the first lookup of an object name) asks it
    // to load one: on Windows the only place it would look is a folder
    // compiled into the DLL, or OPENSSL_CONF, and a planted file could load
    // code into the host. Elsewhere the system's OpenSSL keeps its
    // configuration in a folder of the administrator's, which the host may
    // rely on.
    if (OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) != 1) return false;
#endif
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
