// What the tax authority's rules read from a CSD certificate: its number (the
// serial written as ASCII digits) and the RFC of its holder.
#ifndef CFDI33_TOOLS_SANDBOX_CSDCERTIFICATE_H
#define CFDI33_TOOLS_SANDBOX_CSDCERTIFICATE_H

#include "handles/OpenSslHandles.h"

#include <string>
#include <string_view>

namespace cfdi33::sandbox {

// DER bytes to a certificate; null when they are not one.
handles::X509Ptr ParseDerCertificate(std::string_view der);

// PEM or DER; null when neither.
handles::X509Ptr ParseCertificate(std::string_view bytes);

// "30001000000500003416" for a serial whose bytes are those ASCII digits.
// Serials that are not ASCII digits come back in decimal.
std::string CertificateNumber(const X509* certificate);

// The RFC in x500UniqueIdentifier, without the " / representative" part;
// empty when absent.
std::string CertificateRfc(const X509* certificate);

std::string CertificateToPem(const X509* certificate);

}  // namespace cfdi33::sandbox

#endif
