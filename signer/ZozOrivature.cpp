#include "ZozOriv.h"

#include "signer/EnvelopedSignature.h"
#include "signer/SignFailure.h"
#include "signer/SignerCredentials.h"
#include "signer/XmlSecLibrary.h"

#include <new>

namespace {

using CFDI33::SignStatus;
using CFDI33::ZOZOrived;

// Clearing SignedXml keeps a record that the host reuses from showing an earlier call's document
// beside a new error. The status is returned so callers can write and return in one statement.
int32_t Report(ZOZOrived* result, SignStatus status, const char* message) {
    result->Status = status;
    result->SignedXml.clear();
    result->Message = message;
    return status;
}

const char* FirstNullArgument(const char* document, const unsigned char* signer_data_1,
                              const unsigned char* signer_data_2, uint32_t signer_data_2_size,
                              const char* signer_text) {
    if (document == nullptr) return "the document is a null pointer";
    if (signer_data_1 == nullptr) return "the certificate data is a null pointer";
    // A null key is allowed with size 0, which is how the host says that the certificate block is
    // a PKCS#12 bundle holding the key.
    if (signer_data_2 == nullptr && signer_data_2_size > 0) return "the key data is a null pointer";
    if (signer_text == nullptr) return "the password is a null pointer";
    return nullptr;
}

}  // namespace

extern "C" int32_t ZozOrivature(const char* document, const unsigned char* signer_data_1,
                                uint32_t signer_data_1_size, const unsigned char* signer_data_2,
                                uint32_t signer_data_2_size, const char* signer_text,
                                CFDI33::ZOZOrived* result) {
    if (result == nullptr) return CFDI33::SIGN_NULL_ARGUMENT;
    // Nothing may unwind across the C boundary.
    try {
        if (const char* missing = FirstNullArgument(document, signer_data_1, signer_data_2,
                                                    signer_data_2_size, signer_text))
            return Report(result, CFDI33::SIGN_NULL_ARGUMENT, missing);
        // Before any other call into the crypto library: reading a
        // certificate looks up object names, and that alone would have it
        // load its configuration file.
        ZozOriv::EnsureXmlSecInitialized();
        const ZozOriv::SignerCredentials credentials = ZozOriv::LoadSignerCredentials(
            signer_data_1, signer_data_1_size, signer_data_2, signer_data_2_size, signer_text);
        result->SignedXml = ZozOriv::SignEnveloped(document, credentials);
        result->Message.clear();
        result->Status = CFDI33::SIGN_OK;
        return CFDI33::SIGN_OK;
    } catch (const ZozOriv::SignFailure& failure) {
        return Report(result, failure.Status(), failure.what());
    } catch (const std::bad_alloc&) {
        return Report(result, CFDI33::SIGN_CRYPTO_ERROR, "out of memory while signing");
    } catch (...) {
        return Report(result, CFDI33::SIGN_CRYPTO_ERROR, "the document could not be signed");
    }
}
