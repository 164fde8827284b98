// The stamping certificate and key of the sandbox, which seal every fiscal
// stamp (SelloSAT) it issues.
#ifndef CFDI33_TOOLS_SANDBOX_STAMPSIGNER_H
#define CFDI33_TOOLS_SANDBOX_STAMPSIGNER_H

#include "handles/OpenSslHandles.h"

#include <string>
#include <string_view>

namespace cfdi33::sandbox {

class StampSigner {
public:
    // A fresh RSA-2048 key and a self-signed certificate for the provider RFC.
    static StampSigner Generate(const std::string& provider_rfc);

    // Key in PEM or DER (PKCS#8, encrypted when a password is given), certificate
    // in PEM or DER. Throws std::runtime_error when they cannot be read or do
    // not belong together.
    static StampSigner Load(const std::string& key_bytes, const std::string& password,
                            const std::string& certificate_bytes);

    // Base64 RSA-SHA256 (PKCS#1 v1.5) signature of the text.
    std::string Sign(std::string_view text) const;

    const std::string& CertificateNumber() const { return certificate_number_; }
    std::string CertificatePem() const;
    EVP_PKEY* Key() const { return key_.get(); }
    X509* Certificate() const { return certificate_.get(); }

private:
    StampSigner(handles::EvpPkeyPtr key, handles::X509Ptr certificate);

    handles::EvpPkeyPtr key_;
    handles::X509Ptr certificate_;
    std::string certificate_number_;
};

}  // namespace cfdi33::sandbox

#endif
