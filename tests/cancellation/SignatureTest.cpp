// The signature of a produced document: the form the tax authority expects,
// verified by xmlsec1 with the signer's certificate.
#include "handles/OpenSslHandles.h"
#include "tests/cancellation/CsdFixture.h"
#include "tests/cancellation/SignedDocumentReading.h"
#include "tests/cancellation/Xmlsec1Verifier.h"

#include <CFDI33/CFDI33.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::testing {
namespace {

using CFDI33::CFDCancel33Utility;
using CFDI33::ZOZOrived;

constexpr const char* kUuid1 = "6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C";
constexpr const char* kUuid2 = "a1b2c3d4-e5f6-4711-8899-aabbccddeeff";

ZOZOrived SignCancellation(const Csd& csd, const char* rfc, const char* motivo,
                           const char* folio_sustitucion) {
    const char* uuids[] = {kUuid1, kUuid2};
    return CFDCancel33Utility::sign_file(
        csd.CertificateData(), static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(),
        static_cast<uint32_t>(csd.Key.size()), csd.Password.c_str(), uuids, 2, rfc,
        "2024-03-15T10:20:30", CFDI33::CFDI_3_3_CANCELACION, motivo, folio_sustitucion, false, "");
}

std::string Base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string ModulusBytes(const std::string& certificate_der) {
    const unsigned char* cursor = Bytes(certificate_der);
    const cfdi33::handles::X509Ptr certificate(
        d2i_X509(nullptr, &cursor, static_cast<long>(certificate_der.size())));
    BIGNUM* raw = nullptr;
    EVP_PKEY_get_bn_param(X509_get0_pubkey(certificate.get()), OSSL_PKEY_PARAM_RSA_N, &raw);
    const cfdi33::handles::BignumPtr n(raw);
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(n.get())), '\0');
    BN_bn2bin(n.get(), reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

struct SignerCase {
    const char* name;
    const char* stem;
    const char* rfc;
    std::string issuer_name;
    std::string serial_decimal;
};

void PrintTo(const SignerCase& c, std::ostream* out) { *out << c.name; }

const std::string kAcUatIssuer =
    "unstructuredName=responsable: ACDMA-SAT,x500UniqueIdentifier=2.5.4.45,L=COYOACAN,"
    "ST=CIUDAD DE MEXICO,C=MX,postalCode=06370,street=3ra cerrada de cadiz,"
    "emailAddress=oscar.martinez@sat.gob.mx,OU=SAT-IES Authority,"
    "O=SERVICIO DE ADMINISTRACION TRIBUTARIA,CN=AC UAT";

class SignatureForm : public ::testing::TestWithParam<SignerCase> {};

TEST_P(SignatureForm, IsTheEnvelopedSignatureTheAuthorityExpects) {
    const SignerCase& c = GetParam();
    const Csd csd = LoadCsd(c.stem);
    const ZOZOrived result = SignCancellation(csd, c.rfc, "01", kUuid2);
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    EXPECT_TRUE(result.Message.empty());
    SKIP_UNLESS_XMLSEC1_RUNS();
    EXPECT_TRUE(Xmlsec1Verifies(result.SignedXml, csd.CertificatePath)) << result.SignedXml;
    EXPECT_EQ(result.SignedXml.find_first_of("\r\n\t"), std::string::npos);
    EXPECT_EQ(result.SignedXml.find("> <"), std::string::npos);

    const SignedDocument doc(result.SignedXml);
    const std::string sig = "/c:Cancelacion/ds:Signature";
    EXPECT_EQ(doc.Count("/c:Cancelacion/*[last()][self::ds:Signature]"), 1u);
    EXPECT_EQ(doc.Count("//ds:Signature"), 1u);
    EXPECT_NE(result.SignedXml.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"),
              std::string::npos);
    EXPECT_EQ(doc.Value(sig + "/ds:SignedInfo/ds:CanonicalizationMethod/@Algorithm"),
              "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    EXPECT_EQ(doc.Value(sig + "/ds:SignedInfo/ds:SignatureMethod/@Algorithm"),
              "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
    EXPECT_EQ(doc.Value(sig + "/ds:SignedInfo/ds:Reference/@URI"), "");
    EXPECT_EQ(doc.Values(sig + "/ds:SignedInfo/ds:Reference/ds:Transforms/ds:Transform/@Algorithm"),
              std::vector<std::string>{"http://www.w3.org/2000/09/xmldsig#enveloped-signature"});
    EXPECT_EQ(doc.Value(sig + "/ds:SignedInfo/ds:Reference/ds:DigestMethod/@Algorithm"),
              "http://www.w3.org/2000/09/xmldsig#sha1");
    EXPECT_EQ(doc.Count(sig + "/ds:SignedInfo/ds:Reference"), 1u);

    const std::string info = sig + "/ds:KeyInfo";
    EXPECT_EQ(doc.Count(info + "/*"), 2u);
    EXPECT_EQ(doc.Count(info + "/*[1][self::ds:X509Data]"), 1u);
    EXPECT_EQ(doc.Count(info + "/*[2][self::ds:KeyValue]"), 1u);
    EXPECT_EQ(doc.Count(info + "/ds:X509Data/*[1][self::ds:X509IssuerSerial]"), 1u);
    EXPECT_EQ(doc.Count(info + "/ds:X509Data/*[2][self::ds:X509Certificate]"), 1u);
    EXPECT_EQ(doc.Value(info + "/ds:X509Data/ds:X509IssuerSerial/ds:X509IssuerName"),
              c.issuer_name);
    EXPECT_EQ(doc.Value(info + "/ds:X509Data/ds:X509IssuerSerial/ds:X509SerialNumber"),
              c.serial_decimal);
    EXPECT_EQ(doc.Value(info + "/ds:X509Data/ds:X509Certificate"), Base64(csd.Certificate));
    EXPECT_EQ(doc.Value(info + "/ds:KeyValue/ds:RSAKeyValue/ds:Modulus"),
              Base64(ModulusBytes(csd.Certificate)));
    EXPECT_EQ(doc.Value(info + "/ds:KeyValue/ds:RSAKeyValue/ds:Exponent"), "AQAB");
    for (const char* base64 :
         {"/ds:SignatureValue", "/ds:SignedInfo/ds:Reference/ds:DigestValue"}) {
        const std::string value = doc.Value(sig + base64);
        EXPECT_FALSE(value.empty());
        EXPECT_EQ(value.find_first_of(" \r\n\t"), std::string::npos) << base64;
    }
    EXPECT_EQ(doc.Value(sig + "/ds:SignatureValue").size(), 344u);  // RSA 2048, no breaks
}

INSTANTIATE_TEST_SUITE_P(
    SignFile, SignatureForm,
    ::testing::Values(
        SignerCase{"Eku2019", kEku2019, "EKU9003173C9", kAcUatIssuer,
                   "292233162870206001759766198444326234574038512436"},
        SignerCase{"HerreriaWithAmpersand", kHerreria, "H&E951128469", kAcUatIssuer,
                   "292233162870206001759766198444326234574038513203"},
        // Non-ASCII letters and an escaped comma in the issuer's name.
        SignerCase{"Cindemex", kCindemex, "LAN7008173R5",
                   "unstructuredName=Responsable: ACDMA,x500UniqueIdentifier=SAT970701NN3,"
                   "L=Coyoac\xC3\xA1n,ST=Distrito Federal,C=MX,postalCode=06300,"
                   "street=Av. Hidalgo 77\\, Col. Guerrero,emailAddress=asisnet@pruebas.sat.gob.mx,"
                   "OU=Administraci\xC3\xB3n de Seguridad de la Informaci\xC3\xB3n,"
                   "O=Servicio de Administraci\xC3\xB3n Tributaria,CN=A.C. 2 de pruebas(4096)",
                   "286524172099382162235533054548081509963388170549"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SignatureTampering, OneChangedCharacterFailsVerification) {
    const Csd csd = LoadCsd(kEku2023);
    const ZOZOrived result = SignCancellation(csd, "EKU9003173C9", "02", "");
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    SKIP_UNLESS_XMLSEC1_RUNS();
    ASSERT_TRUE(Xmlsec1Verifies(result.SignedXml, csd.CertificatePath));

    const auto tamper = [&](const std::string& from, const std::string& to) {
        std::string copy = result.SignedXml;
        const auto at = copy.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        copy.replace(at, from.size(), to);
        return copy;
    };
    EXPECT_FALSE(
        Xmlsec1Verifies(tamper("2024-03-15T10:20:30", "2024-03-15T10:20:31"), csd.CertificatePath));
    EXPECT_FALSE(Xmlsec1Verifies(tamper("a1b2c3d4", "a1b2c3d5"), csd.CertificatePath));
    EXPECT_FALSE(Xmlsec1Verifies(tamper("#sha1\"/><DigestValue>", "#sha1\"/><DigestValue>A"),
                                 csd.CertificatePath));
}

TEST(SignatureTampering, AnotherCertificateDoesNotVerify) {
    const Csd signer = LoadCsd(kEku2023);
    const ZOZOrived result = SignCancellation(signer, "EKU9003173C9", "02", "");
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    SKIP_UNLESS_XMLSEC1_RUNS();
    EXPECT_FALSE(Xmlsec1Verifies(result.SignedXml, LoadCsd(kEku2019).CertificatePath));
}

TEST(CancellationSchema, SignedCancellationsValidate) {
    const Csd csd = LoadCsd(kEku2023);
    for (const auto& [motivo, folio] : std::vector<std::pair<const char*, const char*>>{
             {"01", kUuid2}, {"02", ""}, {"03", ""}, {"04", ""}}) {
        const ZOZOrived result = SignCancellation(csd, "EKU9003173C9", motivo, folio);
        ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
        std::string errors;
        EXPECT_TRUE(ValidatesAgainstCancellationSchema(result.SignedXml, &errors))
            << motivo << ": " << errors;
    }
}

// The validation is able to fail: a reason outside the schema's list is refused.
TEST(CancellationSchema, UnknownMotivoIsRefused) {
    const Csd csd = LoadCsd(kEku2023);
    const ZOZOrived result = SignCancellation(csd, "EKU9003173C9", "05", "");
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    EXPECT_FALSE(ValidatesAgainstCancellationSchema(result.SignedXml, nullptr));
}

// The first calls of several threads race for the libraries' start-up.
TEST(SignFileThreads, ConcurrentCallsEachSignTheirDocument) {
    const Csd csd = LoadCsd(kEku2023);
    std::vector<ZOZOrived> results(6);
    std::vector<std::thread> threads;
    for (ZOZOrived& result : results)
        threads.emplace_back([&] { result = SignCancellation(csd, "EKU9003173C9", "02", ""); });
    for (std::thread& thread : threads) thread.join();
    for (const ZOZOrived& result : results)
        ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    SKIP_UNLESS_XMLSEC1_RUNS();
    for (const ZOZOrived& result : results)
        EXPECT_TRUE(Xmlsec1Verifies(result.SignedXml, csd.CertificatePath));
}

}  // namespace
}  // namespace cfdi33::testing
