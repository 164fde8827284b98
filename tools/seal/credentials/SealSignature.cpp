/*
 * Signs a text with a private key and checks such a signature against a public key, with base64 on
 * the outside in both directions. Both functions pick their hash through DigestOf, so signer and
 * verifier must be given the same SealDigest. Signing reports failure by throwing, verifying by
 * returning false, and both clear OpenSSL's error queue when they fail.
 */
#include "seal/credentials/SealSignature.h"

#include "common/Base64Codec.h"
#include "seal/shared/SealError.h"
#include "seal/shared/SealHandles.h"

#include <openssl/err.h>

namespace cfdi33::seal {
namespace {

const EVP_MD* DigestOf(SealDigest digest) {
    return digest == SealDigest::Sha1 ? EVP_sha1() : EVP_sha256();
}

}  // namespace

std::string SignText(EVP_PKEY* key, std::string_view text, SealDigest digest) {
    handles::EvpMdCtxPtr context(EVP_MD_CTX_new());
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    size_t size = 0;
    // With no output buffer, EVP_DigestSign only reports the largest size the signature may have;
    // the second call below does the signing.
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, DigestOf(digest), nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &size, data, text.size()) != 1) {
        ERR_clear_error();
        throw SealError(SealError::Kind::Credentials,
                        std::string("the key cannot sign (") + DigestName(digest) + ")");
    }
    std::string signature(size, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       data, text.size()) != 1) {
        ERR_clear_error();
        throw SealError(SealError::Kind::Credentials,
                        std::string("the key cannot sign (") + DigestName(digest) + ")");
    }
    // The second call sets size to the bytes really written, which may be fewer than the maximum.
    signature.resize(size);
    return tools::EncodeBase64(signature);
}

bool SealVerifies(EVP_PKEY* public_key, std::string_view text, std::string_view seal_base64,
                  SealDigest digest) {
    const auto signature = tools::DecodeBase64(seal_base64);
    if (!signature || public_key == nullptr) return false;
    handles::EvpMdCtxPtr context(EVP_MD_CTX_new());
    // EVP_DigestVerify returns 0 for a mismatch and may return a negative value for other errors,
    // hence the comparisons with 1.
    const bool verified =
        context &&
        EVP_DigestVerifyInit(context.get(), nullptr, DigestOf(digest), nullptr, public_key) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                         signature->size(), reinterpret_cast<const unsigned char*>(text.data()),
                         text.size()) == 1;
    ERR_clear_error();
    return verified;
}

}  // namespace cfdi33::seal
