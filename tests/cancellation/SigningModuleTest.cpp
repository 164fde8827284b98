// ZozOrivature called directly: the credential formats it reads and the
// status and message of every failure.
#include "tests/cancellation/CredentialFormats.h"
#include "tests/cancellation/CsdFixture.h"
#include "tests/cancellation/SignedDocumentReading.h"
#include "tests/cancellation/Xmlsec1Verifier.h"

#include <ZozOriv.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace cfdi33::testing {
namespace {

using CFDI33::ZOZOrived;

const std::string kDocument =
    R"(<?xml version="1.0" encoding="utf-8"?><Cancelacion xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" Fecha="2019-01-01T00:00:00" RfcEmisor="EKU9003173C9" xmlns="http://cancelacfd.sat.gob.mx"><Folios><Folio UUID="6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C" Motivo="02"  /></Folios></Cancelacion>)";

struct Inputs {
    std::string document = kDocument;
    std::string certificate;
    std::string key;
    std::string password;
};

int32_t Sign(const Inputs& in, ZOZOrived& result) {
    return ZozOrivature(in.document.c_str(), Bytes(in.certificate),
                        static_cast<uint32_t>(in.certificate.size()), Bytes(in.key),
                        static_cast<uint32_t>(in.key.size()), in.password.c_str(), &result);
}

Inputs AsIssued(const char* stem) {
    const Csd csd = LoadCsd(stem);
    return Inputs{kDocument, csd.Certificate, csd.Key, csd.Password};
}

struct FormatCase {
    const char* name;
    std::function<Inputs(const Csd&)> make;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class CredentialFormat : public ::testing::TestWithParam<FormatCase> {};

// The 2019 certificate expired in 2023: dates are not the module's concern.
TEST_P(CredentialFormat, SignsAVerifiableDocument) {
    const Csd csd = LoadCsd(kEku2019);
    const Inputs in = GetParam().make(csd);
    ZOZOrived result;
    EXPECT_EQ(Sign(in, result), CFDI33::SIGN_OK);
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    EXPECT_TRUE(result.Message.empty());
    EXPECT_EQ(WithoutSignature(result.SignedXml), kDocument);
    SKIP_UNLESS_XMLSEC1_RUNS();
    EXPECT_TRUE(Xmlsec1Verifies(result.SignedXml, csd.CertificatePath));
}

INSTANTIATE_TEST_SUITE_P(
    ZozOrivature, CredentialFormat,
    ::testing::Values(
        FormatCase{"DerCertificateAndEncryptedDerKey",
                   [](const Csd& c) {
                       return Inputs{kDocument, c.Certificate, c.Key, c.Password};
                   }},
        FormatCase{"PemCertificateAndEncryptedPemKey",
                   [](const Csd& c) {
                       return Inputs{kDocument, PemCertificate(c),
                                     PemEncryptedKey(c, "otra & clave"), "otra & clave"};
                   }},
        FormatCase{"PemCertificateAndPlainPemKey",
                   [](const Csd& c) {
                       return Inputs{kDocument, PemCertificate(c), PemPlainKey(c), ""};
                   }},
        FormatCase{"DerCertificateAndPlainDerKey",
                   [](const Csd& c) {
                       return Inputs{kDocument, c.Certificate, DerPlainKey(c), ""};
                   }},
        FormatCase{"Pkcs12BundleWithoutKeyBlock",
                   [](const Csd& c) {
                       return Inputs{kDocument, Pkcs12Bundle(c, "pfx-clave"), "", "pfx-clave"};
                   }}),
    [](const auto& test) { return std::string(test.param.name); });

struct FailureCase {
    const char* name;
    std::function<Inputs()> make;
    int32_t status;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class SigningFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SigningFailure, GivesItsStatusAndMessage) {
    const FailureCase& c = GetParam();
    const Inputs in = c.make();
    ZOZOrived result{CFDI33::SIGN_OK, "left from an earlier call", ""};
    EXPECT_EQ(Sign(in, result), c.status);
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(result.Message, c.message);
    EXPECT_TRUE(result.SignedXml.empty());
    if (!in.password.empty()) {
        EXPECT_EQ(result.Message.find(in.password), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZozOrivature, SigningFailure,
    ::testing::Values(
        FailureCase{"GarbageCertificate",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.certificate = "not a certificate";
                        return in;
                    },
                    CFDI33::SIGN_CERTIFICATE_UNREADABLE,
                    "the certificate is neither DER, PEM nor a PKCS#12 bundle"},
        FailureCase{"TruncatedCertificate",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.certificate.resize(in.certificate.size() / 2);
                        return in;
                    },
                    CFDI33::SIGN_CERTIFICATE_UNREADABLE,
                    "the certificate is neither DER, PEM nor a PKCS#12 bundle"},
        FailureCase{"GarbagePkcs12WithoutKeyBlock",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.certificate = "\x30\x03\x02\x01\x03";
                        in.key.clear();
                        return in;
                    },
                    CFDI33::SIGN_CERTIFICATE_UNREADABLE,
                    "the certificate is neither DER, PEM nor a PKCS#12 bundle"},
        FailureCase{"CertificateWithoutKey",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.key.clear();
                        return in;
                    },
                    CFDI33::SIGN_KEY_UNREADABLE, "no private key was given"},
        FailureCase{"GarbageKey",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.key = "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
                        return in;
                    },
                    CFDI33::SIGN_KEY_UNREADABLE,
                    "the private key is unreadable or its password is wrong"},
        FailureCase{"WrongPassword",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.password = "12345678b";
                        return in;
                    },
                    CFDI33::SIGN_KEY_UNREADABLE,
                    "the private key could not be decrypted: wrong password"},
        FailureCase{"WrongPasswordForPemKey",
                    [] {
                        const Csd csd = LoadCsd(kEku2019);
                        return Inputs{kDocument, PemCertificate(csd),
                                      PemEncryptedKey(csd, "Kv7-correcta"), "Zq9-secreto"};
                    },
                    CFDI33::SIGN_KEY_UNREADABLE,
                    "the private key is unreadable or its password is wrong"},
        FailureCase{
            "WrongPasswordForPkcs12",
            [] {
                const Csd csd = LoadCsd(kEku2019);
                return Inputs{kDocument, Pkcs12Bundle(csd, "Kv7-correcta"), "", "Zq9-secreto"};
            },
            CFDI33::SIGN_KEY_UNREADABLE, "the PKCS#12 bundle's password is wrong"},
        FailureCase{"KeyOfAnotherCertificate",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.key = LoadCsd(kEku2023).Key;
                        return in;
                    },
                    CFDI33::SIGN_KEY_MISMATCH,
                    "the private key does not belong to the certificate"},
        FailureCase{"DocumentNotWellFormed",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.document = "<Cancelacion><Folios></Cancelacion>";
                        return in;
                    },
                    CFDI33::SIGN_DOCUMENT_NOT_WELL_FORMED, "the document is not well-formed XML"},
        FailureCase{"EmptyDocument",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.document.clear();
                        return in;
                    },
                    CFDI33::SIGN_DOCUMENT_NOT_WELL_FORMED, "the document is not well-formed XML"},
        FailureCase{"DocumentNotUtf8",
                    [] {
                        Inputs in = AsIssued(kEku2019);
                        in.document = "<?xml version=\"1.0\" encoding=\"utf-8\"?><C R=\"\xD1\"/>";
                        return in;
                    },
                    CFDI33::SIGN_DOCUMENT_NOT_WELL_FORMED, "the document is not well-formed XML"},
        // rsa-sha1 cannot be made with an elliptic-curve key.
        FailureCase{"KeyThatIsNotRsa",
                    [] {
                        const KeyPair pair = EcSelfSignedPair();
                        return Inputs{kDocument, pair.Certificate, pair.Key, ""};
                    },
                    CFDI33::SIGN_CRYPTO_ERROR, "the certificate's key is not an RSA key"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ZozOrivatureNullArgument, EachNullPointerGivesItsStatus) {
    const Csd csd = LoadCsd(kEku2019);
    const auto call = [&](const char* document, const unsigned char* certificate,
                          const unsigned char* key, uint32_t key_size, const char* password) {
        ZOZOrived result;
        EXPECT_EQ(ZozOrivature(document, certificate, static_cast<uint32_t>(csd.Certificate.size()),
                               key, key_size, password, &result),
                  CFDI33::SIGN_NULL_ARGUMENT);
        EXPECT_EQ(result.Status, CFDI33::SIGN_NULL_ARGUMENT);
        EXPECT_TRUE(result.SignedXml.empty());
        return result.Message;
    };
    const auto key_size = static_cast<uint32_t>(csd.Key.size());
    EXPECT_EQ(call(nullptr, csd.CertificateData(), csd.KeyData(), key_size, "12345678a"),
              "the document is a null pointer");
    EXPECT_EQ(call(kDocument.c_str(), nullptr, csd.KeyData(), key_size, "12345678a"),
              "the certificate data is a null pointer");
    EXPECT_EQ(call(kDocument.c_str(), csd.CertificateData(), nullptr, key_size, "12345678a"),
              "the key data is a null pointer");
    EXPECT_EQ(call(kDocument.c_str(), csd.CertificateData(), csd.KeyData(), key_size, nullptr),
              "the password is a null pointer");
    EXPECT_EQ(ZozOrivature(kDocument.c_str(), csd.CertificateData(),
                           static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(), key_size,
                           "12345678a", nullptr),
              CFDI33::SIGN_NULL_ARGUMENT);
}

// A record that held a failure is fully rewritten by a later success.
TEST(ZozOrivatureRecord, SuccessClearsAnEarlierMessage) {
    const Inputs in = AsIssued(kEku2019);
    ZOZOrived result{CFDI33::SIGN_KEY_MISMATCH, "", "an earlier failure"};
    ASSERT_EQ(Sign(in, result), CFDI33::SIGN_OK);
    EXPECT_TRUE(result.Message.empty());
    SKIP_UNLESS_XMLSEC1_RUNS();
    EXPECT_TRUE(Xmlsec1Verifies(result.SignedXml, LoadCsd(kEku2019).CertificatePath));
}

}  // namespace
}  // namespace cfdi33::testing
