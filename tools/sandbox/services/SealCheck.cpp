#include "sandbox/services/SealCheck.h"

#include "sandbox/wire/ServiceError.h"

#include "seal/SealVerification.h"
#include "seal/shared/SealError.h"
#include "seal/transforms/TransformsFolder.h"
#include "seal/xml/XmlDocument.h"

namespace cfdi33::sandbox {

SealCheck::SealCheck(const SealCheckOptions& options) {
    if (!options.enabled) return;
    transforms_ = std::make_unique<seal::OriginalStrings>(options.transforms_folder.empty()
                                                              ? seal::DefaultTransformsFolder()
                                                              : options.transforms_folder);
    // The results are dropped on purpose: the calls are made so that a failure shows here and not
    // at the first document.
    for (auto kind : {seal::DocumentKind::Cfdi33, seal::DocumentKind::Cfdi40,
                      seal::DocumentKind::Retenciones10})
        transforms_->Transform(kind);
}

void SealCheck::Require(const std::string& xml) const {
    if (!transforms_) return;
    seal::VerificationCheck check;
    std::string prefix;
    try {
        document::TaxDocument document = seal::ParseTaxDocument(xml);
        // The prefix has to be read before the document is moved into the check below; it is
        // needed later to build the refusal's code.
        prefix = seal::LayoutOf(document.Kind()).error_prefix;
        check = seal::CheckIssuerSeal(std::move(document), *transforms_);
    } catch (const seal::SealError& error) {
        // A transforms failure is a fault of the setup, not of the document, so it is passed on
        // unchanged instead of being reported as bad XML.
        if (error.ErrorKind() == seal::SealError::Kind::Transforms) throw;
        throw RequestRejected(error_code::kDocumentNotXml, "The document is not well-formed XML",
                              error.what());
    }
    if (!check.passed)
        throw RequestRejected(prefix + "102",
                              "El resultado de la digestión debe ser igual al resultado de la "
                              "desencripción del sello.",
                              check.reason);
}

}  // namespace cfdi33::sandbox
