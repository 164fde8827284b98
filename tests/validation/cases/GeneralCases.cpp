// The general checks broken one at a time on the base invoice, through the
// whole validator; certificates made to differ from a CSD in one way.
#include "tests/validation/cases/RuleCases.h"

#include "common/Base64Codec.h"
#include "tests/validation/support/TestCertificates.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <openssl/x509v3.h>

namespace cfdi33::testing {
namespace {

// Only the seal check is turned on; the clock keeps the default that the cases without options
// also run with.
ValidateOptions SealChecked() {
    ValidateOptions options;
    options.check_seal = true;
    return options;
}

std::string BaseInvoice() { return ReadValidationFixture("cfdi40-ingreso.xml"); }

// The document is sealed with the key that belongs to the certificate made here, so a case can
// vary the certificate's shape without breaking the seal.
validation::ValidationReport SealedWith(const TestCertificateShape& shape) {
    return ValidateForTest(SealWith(BaseInvoice(), MakeTestCertificate(shape)), SealChecked());
}

}  // namespace

// Each entry holds a lambda, so building the table reads no fixture and makes no key; that work
// happens when a case is run.
std::vector<CodeCase> GeneralCodeCases() {
    return {
        {"General_NoTotal", "301", true,
         [] {
             return ValidateForTest(WithoutAttribute(BaseInvoice(), "/cfdi:Comprobante", "Total"));
         }},
        {"General_ChangedAfterSealing", "302", true,
         [] {
             // Sealing comes first and the edit second. The other way round the seal would cover
             // the new Folio and still verify.
             return ValidateForTest(WithAttribute(SealWithTestCsd(BaseInvoice()),
                                                  "/cfdi:Comprobante", "Folio", "1002"),
                                    SealChecked());
         }},
        {"General_CertificateOfAnotherRfc", "303", false,
         [] {
             TestCertificateShape shape;
             shape.rfc = "URE180429TM6";
             const TestCertificate other = MakeTestCertificate(shape);
             // Only Certificado is replaced. The seal stays the one made with the test CSD's key,
             // which is not this certificate's, so 303 is not required to be the first finding.
             return ValidateForTest(
                 WithAttribute(SealWithTestCsd(BaseInvoice()), "/cfdi:Comprobante", "Certificado",
                               std::string(tools::EncodeBase64(other.der))),
                 SealChecked());
         }},
        {"General_FechaBeforeTheCertificate", "305", false,
         [] {
             TestCertificateShape shape;
             shape.not_before = 1704931200;  // 2024-01-11
             return SealedWith(shape);
         }},
        {"General_CertificateThatAlsoEnciphers", "306", false,
         [] {
             TestCertificateShape fiel;
             // The four bits become the extension text
             // critical,digitalSignature,nonRepudiation,dataEncipherment,keyAgreement in
             // MakeTestCertificate.
             fiel.key_usage = KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION | KU_DATA_ENCIPHERMENT |
                              KU_KEY_AGREEMENT;
             return SealedWith(fiel);
         }},
        {"General_EarlierStamp", "307", true,
         [] {
             return ValidateForTest(ReadValidationFixture("cfdi/cfdi40-stamped-EKU9003173C9.xml"),
                                    ValidateOptions{"2025-02-19T09:00:00"});
         }},
        {"General_FechaOlderThanSeventyTwoHours", "401", false,
         [] { return ValidateForTest(BaseInvoice(), ValidateOptions{"2024-01-13T12:00:01"}); }},
        {"General_FechaIn2011", "403", false,
         [] {
             // The clock is set to the same second as the edited Fecha, so the document is zero
             // hours old and its age is no reason to refuse it.
             return ValidateForTest(
                 WithAttribute(BaseInvoice(), "/cfdi:Comprobante", "Fecha", "2011-12-31T23:59:59"),
                 ValidateOptions{"2011-12-31T23:59:59"});
         }},
    };
}

}  // namespace cfdi33::testing
