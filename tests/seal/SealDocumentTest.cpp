/*
 * Runs SealDocument on sample and inline documents and compares what it returns with known values,
 * or the SealError it throws with an expected kind and text. Most inputs are samples edited as
 * plain text, so a test can tell byte for byte what sealing changed. SealDocument takes the key as
 * a raw pointer, so each test keeps the owning handle in a local that outlives the call. The last
 * test shares one transform set, key and certificate among sixteen threads and compares their
 * output with sealing done afterwards on a single thread.
 */
#include "seal/DocumentSealer.h"
#include "seal/SealVerification.h"
#include "seal/shared/SealError.h"
#include "tests/seal/SealFixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace cfdi33::testing {
namespace {

// The sample already carries a Sello, so tests that need a document without one cut it out first.
// The stem also names the file with the expected original string.
constexpr const char* kUnsealed = "cfdi40-sealed-unstamped-EKU9003173C9";

// The comparison works because the signature takes no random input: the same key over the same
// original string gives the same Sello.
TEST(SealDocument, ResealingTheSampleGivesTheVerySameSealAndChangesNoOtherByte) {
    const std::string original = Sample(kUnsealed);
    // Serves twice: as the input to seal, and as the baseline that must come back once the new
    // Sello is cut out again.
    const std::string unsealed = WithoutAttribute(original, "Sello");
    const auto key = CsdKey();
    const seal::SealedDocument sealed =
        seal::SealDocument(unsealed, CsdCertificate(), key.get(), seal::SharedOriginalStrings());
    EXPECT_EQ(AttributeIn(sealed.xml, "Sello"), AttributeIn(original, "Sello"));
    // Compared whole, so even a trailing newline in the expected file would make this fail.
    EXPECT_EQ(sealed.original_string,
              ReadFile(FixturePath(std::string("cfdi/") + kUnsealed + ".cadena-original.txt")));
    EXPECT_EQ(sealed.certificate_number, "30001000000500003416");
    EXPECT_EQ(sealed.kind, "CFDI 4.0");
    // Sello is added after the last attribute; everything else stays as it was.
    EXPECT_EQ(WithoutAttribute(sealed.xml, "Sello"), unsealed);
}

// Covers both ways an attribute can need filling: Certificado is absent, while NoCertificado is
// present with a wrong value that must be overwritten rather than kept or duplicated.
TEST(SealDocument, FillsCertificateAttributesThatAreMissingOrWrong) {
    std::string xml = WithoutAttribute(Sample(kUnsealed), "Certificado");
    xml = Replaced(xml, "NoCertificado=\"30001000000500003416\"", "NoCertificado=\"1\"");
    const auto key = CsdKey();
    const auto sealed =
        seal::SealDocument(xml, CsdCertificate(), key.get(), seal::SharedOriginalStrings());
    EXPECT_EQ(AttributeIn(sealed.xml, "NoCertificado"), "30001000000500003416");
    EXPECT_EQ(AttributeIn(sealed.xml, "Certificado"), CsdCertificate().DerBase64());
    // No stamping certificate is needed for a full pass here, since the document has no fiscal
    // stamp to check.
    const auto report = seal::VerifyDocument(sealed.xml, seal::SharedOriginalStrings(), nullptr);
    EXPECT_TRUE(report.AllPassed());
}

// Both versions start with no seal or certificate attributes at all. The attribute that receives
// the certificate depends on the version: Certificado in 2.0, Cert in 1.0.
TEST(SealDocument, WithholdingsAreSealedWithTheirOwnAttributes) {
    const std::string v2 =
        "<retenciones:Retenciones "
        "xmlns:retenciones=\"http://www.sat.gob.mx/esquemas/retencionpago/2\""
        " Version=\"2.0\" FechaExp=\"2024-01-15T10:00:00\" CveRetenc=\"14\" "
        "LugarExpRetenc=\"42501\">"
        "<retenciones:Emisor RfcE=\"EKU9003173C9\" NomDenRazSocE=\"ESCUELA KEMPER URGATE\""
        " RegimenFiscalE=\"601\"/></retenciones:Retenciones>";
    const std::string v1 =
        "<retenciones:Retenciones "
        "xmlns:retenciones=\"http://www.sat.gob.mx/esquemas/retencionpago/1\""
        " Version=\"1.0\" FechaExp=\"2024-01-15T10:00:00\" CveRetenc=\"14\">"
        "<retenciones:Emisor RFCEmisor=\"EKU9003173C9\"/></retenciones:Retenciones>";
    const auto key = CsdKey();
    // The lookup for Cert matches the name together with its equals sign, so an attribute called
    // Certificado could not satisfy the 1.0 case.
    for (const auto& [xml, certificate] : {std::pair{v2, "Certificado"}, std::pair{v1, "Cert"}}) {
        const auto sealed =
            seal::SealDocument(xml, CsdCertificate(), key.get(), seal::SharedOriginalStrings());
        EXPECT_FALSE(AttributeIn(sealed.xml, certificate).empty()) << sealed.xml;
        const auto report =
            seal::VerifyDocument(sealed.xml, seal::SharedOriginalStrings(), nullptr);
        EXPECT_TRUE(report.AllPassed()) << sealed.xml;
    }
}

// Each refusal must come as a SealError with the right kind: Credentials when certificate, key and
// issuer do not fit together, Document when the input itself cannot be sealed.
TEST(SealDocument, RefusesAnotherIssuerAForeignKeyAStampedDocumentAndAStamp) {
    const auto eku_key = CsdKey();
    // CsdKey opens this key with the same password file as the default one, so both test keys have
    // to share that password.
    const auto other_key = CsdKey("csd/CACX7605101P8_30001000000400002451");
    struct Case {
        const char* name;
        std::string xml;
        // Borrowed from eku_key or other_key, which are declared before the cases and so outlive
        // them.
        EVP_PKEY* key;
        seal::SealError::Kind kind;
        // A fragment that must occur somewhere in the message, not the whole message.
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"issuer is not the holder",
         Replaced(Sample(kUnsealed), "Rfc=\"EKU9003173C9\"", "Rfc=\"CACX7605101P8\""),
         eku_key.get(), seal::SealError::Kind::Credentials,
         "issuer (Emisor/@Rfc) is CACX7605101P8"},
        {"key of another CSD", Sample(kUnsealed), other_key.get(),
         seal::SealError::Kind::Credentials, "key does not belong"},
        {"already stamped", Sample("cfdi40-stamped-EKU9003173C9"), eku_key.get(),
         seal::SealError::Kind::Document, "already stamped"},
        {"a fiscal stamp", Sample("tfd11-standalone"), eku_key.get(),
         seal::SealError::Kind::Document, "stamping service"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            seal::SealDocument(c.xml, CsdCertificate(), c.key, seal::SharedOriginalStrings());
            // Reached only when nothing was thrown; without it a document sealed by mistake would
            // pass the case silently.
            ADD_FAILURE() << "sealed";
        } catch (const seal::SealError& error) {
            EXPECT_EQ(error.ErrorKind(), c.kind);
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

// A certificate outside its validity period gives a warning and not an exception: the call still
// returns a sealed document.
TEST(SealDocument, WarnsWhenTheCertificateWasNotValidAtTheDocumentsDate) {
    const auto key = CsdKey();
    const std::string xml = Sample(kUnsealed);
    const std::string fecha = AttributeIn(xml, "Fecha");
    EXPECT_TRUE(seal::SealDocument(xml, CsdCertificate(), key.get(), seal::SharedOriginalStrings())
                    .warnings.empty());
    // The search text stops before the closing quote, which therefore stays in place behind the
    // new date. Reading the old date from the sample keeps the test independent of its value.
    const auto early =
        seal::SealDocument(Replaced(xml, "Fecha=\"" + fecha, "Fecha=\"2001-01-01T00:00:00"),
                           CsdCertificate(), key.get(), seal::SharedOriginalStrings());
    // Has to be an ASSERT, because the next check indexes the first warning.
    ASSERT_EQ(early.warnings.size(), 1u);
    EXPECT_NE(early.warnings[0].find("not valid at the document's date 2001-01-01T00:00:00"),
              std::string::npos)
        << early.warnings[0];
}

TEST(SealDocument, SixteenThreadsSealingAtOnceGetWhatOneThreadGets) {
    // A fresh instance, so the threads also race for the first compilation.
    const seal::OriginalStrings transforms(seal::SharedOriginalStrings().Folder());
    const auto key = CsdKey();
    const seal::Certificate certificate = CsdCertificate();
    const std::string sample33 = Sample("cfdi33-sealed-EKU9003173C9");
    std::vector<std::string> inputs;
    inputs.reserve(16);
    // Each input gets its own Folio, from 0 to 15, so a result that ended up with the wrong thread
    // would differ from the expected one.
    for (int i = 0; i < 16; ++i)
        inputs.push_back(Replaced(WithoutAttribute(Sample(kUnsealed), "Sello"),
                                  "Folio=\"0000123456\"", "Folio=\"" + std::to_string(i) + "\""));
    // Sized before the threads start. Each thread writes only the element at its own index, so the
    // vectors never reallocate and need no lock.
    std::vector<std::string> sealed(inputs.size());
    std::vector<std::string> cadenas33(inputs.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < inputs.size(); ++t)
        threads.emplace_back([&, t] {
            // The index is captured by value because the loop goes on changing it; everything else
            // is captured by reference and stays alive until the joins below.
            sealed[t] = seal::SealDocument(inputs[t], certificate, key.get(), transforms).xml;
            // Adds a 3.3 document, so the shared instance handles two kinds of document at the
            // same time.
            cadenas33[t] = transforms.Of(sample33);
        });
    for (auto& thread : threads) thread.join();
    const std::string cadena33 = seal::SharedOriginalStrings().Of(sample33);
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sealed[i], seal::SealDocument(inputs[i], certificate, key.get(),
                                                seal::SharedOriginalStrings())
                                 .xml);
        EXPECT_EQ(cadenas33[i], cadena33);
    }
}

}  // namespace
}  // namespace cfdi33::testing
