// A CSD as the seal uses it: the certificate (its number is the ASCII digits
// of the serial, its holder's RFC is in x500UniqueIdentifier) and the
// encrypted private key.
#ifndef CFDI33_TOOLS_SEAL_CSDCREDENTIALS_H
#define CFDI33_TOOLS_SEAL_CSDCREDENTIALS_H

#include "seal/shared/SealHandles.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::seal {

class Certificate {
public:
    // DER or PEM; throws SealError (credentials) when neither. Its message
    // says what is wrong, for the caller to put after the file's name.
    static Certificate FromFile(std::string_view bytes);
    // The base64 DER of a document's Certificado; nothing when unreadable.
    static std::optional<Certificate> FromBase64(std::string_view text);

    // "30001000000500003416"; serials that are not ASCII digits in decimal.
    std::string Number() const;
    // Without the " / representative" part; empty when absent.
    std::string Rfc() const;
    std::string DerBase64() const;
    std::time_t NotBefore() const;
    std::time_t NotAfter() const;
    EVP_PKEY* PublicKey() const { return X509_get0_pubkey(certificate_.get()); }
    // For what else a caller reads of it (key usage, issuer): decoding a
    // certificate again costs more than reading it, OpenSSL 3's decoders
    // being what they are.
    X509* Handle() const { return certificate_.get(); }

private:
    explicit Certificate(handles::X509Ptr certificate) : certificate_(std::move(certificate)) {}
    handles::X509Ptr certificate_;
};

// PKCS#8 DER (encrypted with the password, as the authority issues it) or
// PEM. Throws SealError (credentials) when it cannot be opened, its message
// for the caller to put after the file's name.
handles::EvpPkeyPtr LoadPrivateKey(std::string_view bytes, const std::string& password);

bool KeyBelongsTo(const Certificate& certificate, EVP_PKEY* key);

}  // namespace cfdi33::seal

#endif
