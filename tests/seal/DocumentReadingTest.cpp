// seal and verify read the document the way the authority's transform does:
// by namespace, in every complement, and never an empty value as a match.
#include "seal/DocumentSealer.h"
#include "seal/SealVerification.h"
#include "seal/credentials/SealSignature.h"
#include "seal/shared/SealError.h"
#include "seal/xml/RootAttributes.h"
#include "tests/seal/SealFixtures.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// Both documents belong to the RFC of the test CSD, so a certificate mismatch below comes from the
// edit made in the test.
constexpr const char* kUnsealed = "cfdi40-sealed-unstamped-EKU9003173C9";
constexpr const char* kStamped = "cfdi40-stamped-EKU9003173C9";
constexpr const char* kRealEmisor =
    "<cfdi:Emisor Nombre=\"ESCUELA KEMPER URGATE\" Rfc=\"EKU9003173C9\"";

// The issuer names CACX7605101P8; a decoy element of another namespace,
// first, names the RFC of the CSD at hand.
std::string WithDecoyIssuer(const std::string& xml) {
    // The decoy precedes the real Emisor, so a reader that goes by local name and takes the first
    // match would find the certificate's own RFC and accept the document.
    return Replaced(xml, kRealEmisor,
                    "<x:Emisor xmlns:x=\"urn:evil\" Rfc=\"EKU9003173C9\"/>"
                    "<cfdi:Emisor Nombre=\"ESCUELA KEMPER URGATE\" Rfc=\"CACX7605101P8\"");
}

// What a forger would make: the document sealed with EKU9003173C9's CSD over
// its real cadena original, whatever the document's issuer.
std::string SealedRegardless(const std::string& xml) {
    // The certificate attributes go in before the cadena is computed, because the cadena covers
    // NoCertificado. Sello is not part of it and is set last; setting NoCertificado afterwards
    // would break the signature.
    const auto certificate = CsdCertificate();
    const auto key = CsdKey();
    std::string text = seal::SetRootAttribute(xml, "NoCertificado", certificate.Number());
    text = seal::SetRootAttribute(text, "Certificado", certificate.DerBase64());
    const std::string cadena = seal::SharedOriginalStrings().Of(text);
    return seal::SetRootAttribute(text, "Sello",
                                  seal::SignText(key.get(), cadena, seal::SealDigest::Sha256));
}

// Returns the first check of that name, or null when the report has none, so callers assert on the
// pointer before using it. It points into the report, which must outlive it.
const seal::VerificationCheck* Find(const seal::VerificationReport& report, const char* name) {
    for (const auto& check : report.checks)
        if (check.name == name) return &check;
    return nullptr;
}

// Loaded on first use and kept until the program ends, so tests can hand its address to
// VerifyDocument.
const seal::Certificate& AuthorityStampCertificate() {
    static const seal::Certificate certificate = seal::Certificate::FromFile(
        ReadFile(FixturePath("cfdi/sat-certs/SPR190613I52_30001000000500003456.cer")));
    return certificate;
}

// Cuts the stamp out as text, from its start tag through the first "/>" after it; the + 2 takes in
// those two characters. This needs a stamp with the tfd prefix, written as an empty element.
std::string StampElementOf(const std::string& stamped) {
    const auto begin = stamped.find("<tfd:TimbreFiscalDigital");
    const auto end = stamped.find("/>", begin) + 2;
    return stamped.substr(begin, end - begin);
}

// Sealing must stop at the issuer's RFC with a Credentials error that names the RFC of the real
// Emisor. Verifying reports the same mismatch as a failed check instead of throwing.
TEST(DocumentReading, ADecoyIssuerIsNeitherSealedNorVerified) {
    const auto key = CsdKey();
    try {
        seal::SealDocument(WithDecoyIssuer(Sample(kUnsealed)), CsdCertificate(), key.get(),
                           seal::SharedOriginalStrings());
        ADD_FAILURE() << "sealed with a certificate of another RFC";
    } catch (const seal::SealError& error) {
        EXPECT_EQ(error.ErrorKind(), seal::SealError::Kind::Credentials);
        EXPECT_NE(std::string(error.what()).find("is CACX7605101P8"), std::string::npos)
            << error.what();
    }

    // The signature is made over the real cadena with the key of the embedded certificate, so the
    // seal check passes and the issuer check alone has to catch the mismatch. No stamp certificate
    // is passed, as the document has no stamp.
    const auto report = seal::VerifyDocument(SealedRegardless(WithDecoyIssuer(Sample(kUnsealed))),
                                             seal::SharedOriginalStrings(), nullptr);
    EXPECT_FALSE(report.AllPassed());
    ASSERT_NE(Find(report, "seal"), nullptr);
    EXPECT_TRUE(Find(report, "seal")->passed) << Find(report, "seal")->reason;
    ASSERT_NE(Find(report, "certificate_issuer"), nullptr);
    EXPECT_FALSE(Find(report, "certificate_issuer")->passed);
    EXPECT_NE(Find(report, "certificate_issuer")->reason.find("CACX7605101P8"), std::string::npos);
}

TEST(DocumentReading, TheStampIsFoundByItsNamespaceInAnyComplement) {
    const std::string stamped = Sample(kStamped);
    const std::string stamp = StampElementOf(stamped);
    // A year 20xx becomes 19xx. The date is part of what the authority signs, so SelloSAT no
    // longer fits the stamp.
    const std::string forged = Replaced(stamp, "FechaTimbrado=\"20", "FechaTimbrado=\"19");
    // The copy keeps the genuine values but its element now lies in urn:evil. Binding x next to
    // the existing tfd declaration keeps the XML well-formed.
    const std::string decoy =
        Replaced(Replaced(stamp, "<tfd:TimbreFiscalDigital", "<x:TimbreFiscalDigital"),
                 "xmlns:tfd=", "xmlns:x=\"urn:evil\" xmlns:tfd=");
    struct Case {
        const char* name;
        std::string xml;
        bool valid;
    };
    // In the second case the decoy comes first in the Complemento and carries the unaltered date.
    // A reader that matched local names would check the decoy and miss the altered stamp behind
    // it.
    const Case cases[] = {
        {"the genuine stamp", stamped, true},
        {"a forged stamp after a genuine-looking one of another namespace",
         Replaced(Replaced(stamped, stamp, forged), "<cfdi:Complemento>",
                  "<cfdi:Complemento>" + decoy),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the authority's certificate given, the stamp's own signature can be checked, which
        // stamp_sello_sat reports.
        const auto report = seal::VerifyDocument(c.xml, seal::SharedOriginalStrings(),
                                                 &AuthorityStampCertificate());
        ASSERT_NE(Find(report, "stamp_sello_sat"), nullptr);
        EXPECT_EQ(Find(report, "stamp_sello_sat")->passed, c.valid)
            << Find(report, "stamp_sello_sat")->reason;
        EXPECT_EQ(report.AllPassed(), c.valid);
    }
}

// CFDI 4.0 allows one Complemento: a stamp in a second one, genuine or
// forged, is not looked for but refused with the document.
TEST(DocumentReading, AStampInASecondComplementIsRefusedNotRead) {
    const std::string stamped = Sample(kStamped);
    const std::string stamp = StampElementOf(stamped);
    const std::string forged = Replaced(stamp, "FechaTimbrado=\"20", "FechaTimbrado=\"19");
    // Put in place of the opening tag, this leaves an empty first Complemento and moves the
    // original content, stamp included, into the second.
    const std::string second = "<cfdi:Complemento/><cfdi:Complemento>";
    for (const std::string& xml :
         {Replaced(stamped, "<cfdi:Complemento>", second),
          Replaced(Replaced(stamped, stamp, forged), "<cfdi:Complemento>", second)}) {
        try {
            // The refusal is an exception and not a report with a failed check, so reaching the
            // next line means the document was read.
            seal::VerifyDocument(xml, seal::SharedOriginalStrings(), &AuthorityStampCertificate());
            ADD_FAILURE() << "verified a CFDI 4.0 with two Complemento elements";
        } catch (const seal::SealError& error) {
            EXPECT_EQ(error.ErrorKind(), seal::SealError::Kind::Document);
            EXPECT_NE(std::string(error.what()).find("2 Complemento elements"), std::string::npos)
                << error.what();
        }
    }
}

// An existing stamp would be bound to the earlier seal through its SelloCFD, so sealing must
// refuse the document wherever the stamp sits: in a second Complemento or in the Addenda.
TEST(DocumentReading, SealRefusesADocumentWithAStampWhereverItIs) {
    const std::string stamp = StampElementOf(Sample(kStamped));
    const std::string unsealed = Sample(kUnsealed);
    const std::string end = "</cfdi:Comprobante>";
    // The first case also has two Complemento elements, yet the message expected below is the one
    // about the stamp, so that finding has to be reported ahead of the element count.
    const std::string cases[] = {
        Replaced(unsealed, end,
                 "<cfdi:Complemento/><cfdi:Complemento>" + stamp + "</cfdi:Complemento>" + end),
        Replaced(unsealed, end, "<cfdi:Addenda>" + stamp + "</cfdi:Addenda>" + end),
    };
    const auto key = CsdKey();
    for (const auto& xml : cases) {
        try {
            seal::SealDocument(xml, CsdCertificate(), key.get(), seal::SharedOriginalStrings());
            ADD_FAILURE() << "sealed a stamped document";
        } catch (const seal::SealError& error) {
            EXPECT_NE(std::string(error.what()).find("already stamped"), std::string::npos)
                << error.what();
        }
    }
}

TEST(DocumentReading, AnEmptySelloNeverMatchesAnEmptySelloCfd) {
    const std::string stamped = Sample(kStamped);
    // Both attributes hold this same value in the genuine document. Cutting it out of each leaves
    // Sello="" and SelloCFD="", which a plain comparison of strings would call equal.
    const std::string seal = AttributeIn(stamped, "Sello");
    const std::string xml = Replaced(Replaced(stamped, "Sello=\"" + seal, "Sello=\""),
                                     "SelloCFD=\"" + seal, "SelloCFD=\"");
    const auto report =
        seal::VerifyDocument(xml, seal::SharedOriginalStrings(), &AuthorityStampCertificate());
    // The check must be present and failed; leaving it out of the report would not do.
    ASSERT_NE(Find(report, "stamp_sello_cfd"), nullptr);
    EXPECT_FALSE(Find(report, "stamp_sello_cfd")->passed);
}

TEST(DocumentReading, ADoctypeOrUtf16IsRefusedBySealAndVerify) {
    const std::string unsealed = Sample(kUnsealed);
    // The entity is declared and then used in an attribute, so the document is well-formed and
    // would parse if DTDs were allowed. The refusal must come from the DOCTYPE itself.
    const std::string with_entity =
        Replaced(Replaced(unsealed, "<cfdi:Comprobante",
                          "<!DOCTYPE x [<!ENTITY t \"1\">]><cfdi:Comprobante"),
                 "Exportacion=\"", "Condiciones=\"&t;\" Exportacion=\"");
    // A little-endian byte order mark, then each ASCII character followed by a zero byte: "<a/>"
    // becomes 2 + 4 * 2 = 10 bytes.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("<a/>")) (utf16 += c) += '\0';
    const std::pair<std::string, const char*> cases[] = {{with_entity, "DOCTYPE"},
                                                         {utf16, "UTF-16"}};
    const auto key = CsdKey();
    for (const auto& [xml, reason] : cases) {
        SCOPED_TRACE(reason);
        // Sealing and verifying must refuse the same input with the same kind of error, so each
        // text goes through both.
        for (const bool sealing : {true, false}) {
            try {
                if (sealing)
                    seal::SealDocument(xml, CsdCertificate(), key.get(),
                                       seal::SharedOriginalStrings());
                else
                    seal::VerifyDocument(xml, seal::SharedOriginalStrings(), nullptr);
                ADD_FAILURE() << "accepted";
            } catch (const seal::SealError& error) {
                EXPECT_EQ(error.ErrorKind(), seal::SealError::Kind::Document);
                // The message has to name the cause, so that a refusal for some other reason does
                // not pass for this one.
                EXPECT_NE(std::string(error.what()).find(reason), std::string::npos)
                    << error.what();
            }
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
