// Checks a document's seals the way the tax authority does, each check on its
// own so a report can say which one failed and why.
#ifndef CFDI33_TOOLS_SEAL_SEALVERIFICATION_H
#define CFDI33_TOOLS_SEAL_SEALVERIFICATION_H

#include "seal/credentials/CsdCredentials.h"
#include "seal/transforms/OriginalStrings.h"
#include "seal/xml/DocumentLayout.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::seal {

struct VerificationCheck {
    std::string name;  // "seal", "certificate_number", "stamp_sello_cfd", ...
    bool passed = false;
    std::string reason;
    // Not made, for want of what it needs (reason says what); not passed
    // either.
    bool skipped = false;
};

struct VerificationReport {
    std::string kind;  // "CFDI 4.0"
    std::vector<VerificationCheck> checks;
    bool AllPassed() const;
    // No check made failed; some may have been skipped.
    bool NoneFailed() const;
};

// The issuer's Sello against the cadena original with the embedded
// certificate and the digest of the document's kind (a fiscal stamp's
// SelloSAT needs the stamping certificate). Takes the tree for the transform.
VerificationCheck CheckIssuerSeal(document::TaxDocument document,
                                  const OriginalStrings& transforms);
// The same with the document's certificate already read, for a caller that
// reads it for its own checks too.
VerificationCheck CheckIssuerSeal(document::TaxDocument document, const Certificate& certificate,
                                  const OriginalStrings& transforms);

// A fiscal stamp's own checks, "stamp_certificate_number" (NoCertificadoSAT
// is the stamping certificate's) and "stamp_sello_sat" (SelloSAT verifies
// over the stamp's cadena original), both skipped without the certificate.
// The stamp is copied for its transform; its tree is left as it is.
std::vector<VerificationCheck> CheckFiscalStamp(const xmlNode* stamp,
                                                const Certificate* stamp_certificate,
                                                const OriginalStrings& transforms);

// Every check that applies to the document: for an issuer's document its
// seal and certificate number and, when it is stamped, the stamp; for a
// standalone fiscal stamp the stamp alone. Without a stamping certificate the
// stamp's certificate number and SelloSAT are skipped (not passed). The stamp is looked for, by its
// namespace, in every Complemento; its fields are read by the names of its
// version (TimbreFiscalDigital 1.0 or 1.1). Throws SealError when the document
// cannot be read, is of no known kind, or holds more than one stamp or more
// complements than its schema allows.
VerificationReport VerifyDocument(std::string_view xml, const OriginalStrings& transforms,
                                  const Certificate* stamp_certificate);

}  // namespace cfdi33::seal

#endif
