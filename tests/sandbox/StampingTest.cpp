/*
 * Exercises the stamping endpoint of an in-process sandbox, from the issued stamp to the refusals,
 * the balance and the access tokens. A typical test starts a RunningSandbox, posts a sample CFDI
 * wrapped by DocumentBody and reads the JSON reply. Successful stamps are checked independently of
 * the sandbox's own code, with OpenSSL for the seal and libxml2 for the schema. Refused documents
 * are made by editing sealed XML as text, without sealing it again unless a test does so
 * explicitly. A sandbox keeps its balance and earlier stamps between requests, so the order of
 * posts within a test matters.
 */
#include "common/Base64Codec.h"
#include "handles/LibXmlHandles.h"
#include "handles/OpenSslHandles.h"
#include "sandbox/signing/CsdCertificate.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <pugixml.hpp>

#include <regex>

namespace cfdi33::testing {
namespace {

struct Stamp {
    std::string version, uuid, fecha, rfc_prov, sello_cfd, no_cert_sat, sello_sat;
};

// Parses the returned stamp into its fields, in the order Stamp declares them, since the aggregate
// is filled by position. With pugixml's default options an XML declaration creates no node, so it
// would not hide the stamp. A missing attribute comes out as an empty string.
Stamp ReadStamp(const std::string& document) {
    // Read as the library does: default options, the stamp must be the first top-level node.
    pugi::xml_document tree;
    EXPECT_TRUE(tree.load_string(document.c_str()));
    pugi::xml_node node = tree.first_child();
    EXPECT_STREQ(node.name(), "tfd:TimbreFiscalDigital");
    return {node.attribute("Version").value(),       node.attribute("UUID").value(),
            node.attribute("FechaTimbrado").value(), node.attribute("RfcProvCertif").value(),
            node.attribute("SelloCFD").value(),      node.attribute("NoCertificadoSAT").value(),
            node.attribute("SelloSAT").value()};
}

// Checks a Base64 RSA or other public-key signature with SHA-256 over the exact bytes of the text.
// Text that does not decode as Base64 counts as not verified.
bool VerifiesWith(const X509* certificate, const std::string& text,
                  const std::string& signature_base64) {
    auto signature = tools::DecodeBase64(signature_base64);
    if (!signature) return false;
    // The key is borrowed from the certificate and must not be freed here.
    EVP_PKEY* key = X509_get0_pubkey(certificate);
    const handles::EvpMdCtxPtr context(EVP_MD_CTX_new());
    // OpenSSL reports a mismatch as 0 and some errors as negative values, so both calls are
    // compared with 1 instead of being tested for truth.
    return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(),
                            reinterpret_cast<const unsigned char*>(signature->data()),
                            signature->size(), reinterpret_cast<const unsigned char*>(text.data()),
                            text.size()) == 1;
}

bool ValidatesAgainstTfdSchema(const std::string& document) {
    const std::string schema_path =
        FixturePath("cfdi/sat/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd");
    // The handles are released in reverse order of declaration, so the validation context goes
    // before the schema it refers to.
    const handles::XmlSchemaParserCtxtPtr parser(xmlSchemaNewParserCtxt(schema_path.c_str()));
    const handles::XmlSchemaPtr schema(xmlSchemaParse(parser.get()));
    const handles::XmlSchemaValidCtxtPtr validator(xmlSchemaNewValidCtxt(schema.get()));
    const handles::XmlDocPtr doc(xmlReadMemory(document.data(), static_cast<int>(document.size()),
                                               "tfd.xml", nullptr, XML_PARSE_NONET));
    // Schema and document are tested first, because either is null when its parsing failed.
    // xmlSchemaValidateDoc returns 0 for a valid document, a positive code for an invalid one and
    // -1 for an internal error.
    return schema && doc && xmlSchemaValidateDoc(validator.get(), doc.get()) == 0;
}

// Returns the issuer's seal from the root element, or an empty string if there is none.
std::string SealOf(const std::string& xml) {
    pugi::xml_document tree;
    tree.load_string(xml.c_str());
    return tree.document_element().attribute("Sello").value();
}

TEST(SandboxStamping, IssuesARealFiscalStampWhoseSelloSatVerifies) {
    RunningSandbox sandbox;
    const std::string xml = SampleCfdi40();
    HttpResult result = sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", xml));
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.status, 200);
    EXPECT_NE(result.content_type.find("application/json"), std::string::npos);
    auto reply = result.Json();
    ASSERT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << result.body;
    EXPECT_EQ(reply.at("ResponseList").size(), 1u);
    EXPECT_EQ(reply.at("ResponseList").at(0).at("ResponseType").as_string(), "TFD_1_1");
    // The balance starts at 1000, as the refusal tests below show, so one stamp leaves 999.
    EXPECT_EQ(reply.at("LicenseInfo").at("InformacionSaldo").as_string(), "999");

    const std::string document = FirstDocument(reply);
    const Stamp stamp = ReadStamp(document);
    EXPECT_EQ(stamp.version, "1.1");
    // Demands upper-case hexadecimal and the form of a version 4 UUID: the third group starts with
    // 4 and the fourth with 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(
        stamp.uuid,
        std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << stamp.uuid;
    EXPECT_EQ(stamp.fecha, "2024-07-01T12:00:00");
    EXPECT_EQ(stamp.rfc_prov, "SBX010101AB1");
    EXPECT_EQ(stamp.sello_cfd, SealOf(xml));
    EXPECT_EQ(stamp.no_cert_sat, sandbox.Instance().Signer().CertificateNumber());
    // Rebuilds the string that the stamp's seal covers: a double bar, the fields joined by single
    // bars in this fixed order, and a double bar at the end. With no Leyenda there is no empty
    // slot for it; the RFC is followed directly by the issuer's seal.
    const std::string original = "||1.1|" + stamp.uuid + "|" + stamp.fecha + "|" + stamp.rfc_prov +
                                 "|" + stamp.sello_cfd + "|" + stamp.no_cert_sat + "||";
    EXPECT_TRUE(VerifiesWith(sandbox.Instance().Signer().Certificate(), original, stamp.sello_sat));
    // One added space must break the signature, which shows that the check above really depends on
    // the text.
    EXPECT_FALSE(
        VerifiesWith(sandbox.Instance().Signer().Certificate(), original + " ", stamp.sello_sat));
    EXPECT_TRUE(ValidatesAgainstTfdSchema(document)) << document;
}

TEST(SandboxStamping, LeyendaEntersTheDocumentAndTheSignedOriginalString) {
    auto options = TestOptions();
    options.leyenda = "Sandbox";
    RunningSandbox sandbox(options);
    auto reply = sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", SampleCfdi40())).Json();
    const std::string document = FirstDocument(reply);
    pugi::xml_document tree;
    tree.load_string(document.c_str());
    pugi::xml_node node = tree.document_element();
    EXPECT_STREQ(node.attribute("Leyenda").value(), "Sandbox");
    // The optional Leyenda takes its place between the provider's RFC and the issuer's seal.
    // Leaving it out of the string, or putting it elsewhere, would make the verification below
    // fail. The attributes are read directly because Stamp has no field for it.
    const std::string original = std::string("||1.1|") + node.attribute("UUID").value() + "|" +
                                 node.attribute("FechaTimbrado").value() + "|" +
                                 node.attribute("RfcProvCertif").value() + "|Sandbox|" +
                                 node.attribute("SelloCFD").value() + "|" +
                                 node.attribute("NoCertificadoSAT").value() + "||";
    EXPECT_TRUE(VerifiesWith(sandbox.Instance().Signer().Certificate(), original,
                             node.attribute("SelloSAT").value()));
}

// A repeated document is answered with the earlier stamp. Comparing whole documents covers the
// UUID and the seal too, and the balance stays at 999 after the second post. A different document
// then gets its own UUID and brings the balance to 998.
TEST(SandboxStamping, TheSameDocumentTwiceGetsTheSameStampAndIsChargedOnce) {
    RunningSandbox sandbox;
    const auto body = DocumentBody("CFDI_4_0", SampleCfdi40());
    auto first = sandbox.Post("/api/Stamping", body).Json();
    auto second = sandbox.Post("/api/Stamping", body).Json();
    EXPECT_EQ(FirstDocument(first), FirstDocument(second));
    EXPECT_EQ(second.at("LicenseInfo").at("InformacionSaldo").as_string(), "999");
    auto other =
        sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", SampleCfdi40("COSC8001137NA", "2")))
            .Json();
    EXPECT_NE(ReadStamp(FirstDocument(other)).uuid, ReadStamp(FirstDocument(first)).uuid);
    EXPECT_EQ(other.at("LicenseInfo").at("InformacionSaldo").as_string(), "998");
}

TEST(SandboxStamping, StampsCfdi33OnceItsOldStampIsRemoved) {
    RunningSandbox sandbox;
    std::string xml = ReadFile(FixturePath("cfdi/cfdi33-sealed-EKU9003173C9.xml"));
    // The fixture still carries a stamp, and a stamped document is refused as such.
    auto with_stamp = sandbox.Post("/api/Stamping", DocumentBody("CFDI_3_3", xml)).Json();
    EXPECT_EQ(FirstErrorCode(with_stamp), "SBX106");
    const auto begin = xml.find("<cfdi:Complemento");
    const auto end = xml.find("</cfdi:Complemento>");
    ASSERT_NE(begin, std::string::npos);
    // Removes the whole Complemento, closing tag included; the count runs from its first character
    // to just past that tag.
    xml.erase(begin, end + std::string("</cfdi:Complemento>").size() - begin);
    // Dated inside the 72 hours before the sandbox's clock, and sealed again.
    const auto fecha = xml.find(" Fecha=\"") + 8;
    xml.replace(fecha, xml.find('"', fecha) - fecha, kFechaInWindow);
    // Sealing has to come last, because both the removal and the new date change the document that
    // the seal must match.
    xml = SealWithIssuerCsd(xml);
    auto reply = sandbox.Post("/api/Stamping", DocumentBody("CFDI_3_3", xml)).Json();
    EXPECT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << reply.serialize();
}

// One table row: the name labels a failure through SCOPED_TRACE, the type is what the request
// claims the document to be, and the code is the first error expected in the reply.
struct RejectedDocument {
    const char* name;
    std::string document_type;
    std::string xml;
    const char* code;
};

// Removes an attribute with its leading space and both quotes. The 3 stands for the space, the
// equals sign and the opening quote: for Sello, found at position 0, the value starts at 5 + 3 =
// 8. Because the space is part of the search, asking for Certificado leaves NoCertificado alone.
// The attribute must be present.
std::string Without(std::string xml, const std::string& attribute) {
    auto at = xml.find(" " + attribute + "=\"");
    auto end = xml.find('"', at + attribute.size() + 3);
    xml.erase(at, end + 1 - at);
    return xml;
}

// Replaces the first occurrence, not all of them. If the text is absent, std::string::replace
// throws out_of_range, so a sample that no longer contains it fails the test instead of being
// posted unedited.
std::string Replaced(std::string xml, const std::string& from, const std::string& to) {
    xml.replace(xml.find(from), from.size(), to);
    return xml;
}

TEST(SandboxStamping, RefusesMalformedAndMismatchedDocumentsWithTheirErrorCodes) {
    RunningSandbox sandbox;
    const std::string good = SampleCfdi40();
    // The edited documents are not sealed again although the seal check is on in TestOptions, so
    // these codes also show that such faults are reported ahead of a seal mismatch. In the decoy
    // case the real issuer's RFC is replaced first; the other way round, the decoy's RFC would be
    // the first match. The last two Complemento cases differ in the stamp: with one inside, SBX106
    // wins over the SBX101 that a surplus Complemento gets by itself.
    const std::vector<RejectedDocument> cases = {
        {"not XML", "CFDI_4_0", "<cfdi:Comprobante", "SBX101"},
        {"4.0 sent as 3.3", "CFDI_3_3", good, "SBX102"},
        {"4.0 sent as withholdings", "CFDI_RETENCIONES_1_0", good, "SBX102"},
        {"no seal", "CFDI_4_0", Without(good, "Sello"), "SBX103"},
        {"no certificate", "CFDI_4_0", Without(good, "Certificado"), "SBX104"},
        {"wrong certificate number", "CFDI_4_0",
         Replaced(good, "NoCertificado=\"30001000000500003416\"",
                  "NoCertificado=\"30001000000400002434\""),
         "SBX105"},
        {"issuer is not the certificate's holder", "CFDI_4_0",
         Replaced(good, "Rfc=\"EKU9003173C9\"", "Rfc=\"CACX7605101P8\""), "SBX107"},
        {"issuer of another RFC behind a decoy of another namespace", "CFDI_4_0",
         Replaced(Replaced(good, "Rfc=\"EKU9003173C9\"", "Rfc=\"CACX7605101P8\""), "<cfdi:Emisor",
                  "<x:Emisor xmlns:x=\"urn:evil\" Rfc=\"EKU9003173C9\"/><cfdi:Emisor"),
         "SBX107"},
        {"a DOCTYPE, whose entities would be read two ways", "CFDI_4_0",
         Replaced(Replaced(good, "<cfdi:Comprobante",
                           "<!DOCTYPE c [<!ENTITY t \"1\">]><cfdi:Comprobante"),
                  " Exportacion=\"", " Condiciones=\"&t;\" Exportacion=\""),
         "SBX101"},
        {"another encoding declared", "CFDI_4_0",
         Replaced(good, "encoding=\"UTF-8\"", "encoding=\"UTF-16\""), "SBX101"},
        {"a stamp in a second Complemento", "CFDI_4_0",
         Replaced(good, "</cfdi:Comprobante>",
                  "<cfdi:Complemento/><cfdi:Complemento><tfd:TimbreFiscalDigital "
                  "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
                  "Version=\"1.1\"/></cfdi:Complemento></cfdi:Comprobante>"),
         "SBX106"},
        {"a second Complemento, empty, where CFDI 4.0 allows one", "CFDI_4_0",
         Replaced(good, "</cfdi:Comprobante>",
                  "<cfdi:Complemento/><cfdi:Complemento/></cfdi:Comprobante>"),
         "SBX101"},
        {"cancellation type on the stamping path", "CFDI_CANCELACION", good, "SBX003"},
        {"unknown type", "CFDI_9_9", good, "SBX003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResult result = sandbox.Post("/api/Stamping", DocumentBody(c.document_type, c.xml));
        // A refused document is still an HTTP success; the failure is told in the JSON body.
        EXPECT_EQ(result.status, 200);
        auto reply = result.Json();
        EXPECT_EQ(reply.at("ResultType").as_string(), "FAIL");
        EXPECT_EQ(FirstErrorCode(reply), c.code);
        const auto& record = reply.at("ErrorMessages").at(0);
        EXPECT_FALSE(record.at("Message").as_string().empty());
        EXPECT_TRUE(record.at("Detail").is_null() || record.at("Detail").is_string());
        // All cases share one sandbox, so a charge made by any refusal would lower the balance
        // seen here and in the cases after it.
        EXPECT_EQ(reply.at("LicenseInfo").at("InformacionSaldo").as_string(), "1000");
    }
}

TEST(SandboxStamping, RefusesDocumentsWhoseSealNoLongerMatchesAsTheAuthorityDoes) {
    RunningSandbox sandbox;
    const std::string sealed = SampleCfdi40();
    std::string v33 = ReadFile(FixturePath("cfdi/cfdi33-sealed-EKU9003173C9.xml"));
    // Cuts out just the self-closing stamp element; the 2 covers its closing slash and bracket.
    // Left in place, the stamp would get SBX106 instead of the seal error wanted here.
    v33.erase(v33.find("<tfd:TimbreFiscalDigital"),
              v33.find("/>", v33.find("<tfd:TimbreFiscalDigital")) + 2 -
                  v33.find("<tfd:TimbreFiscalDigital"));
    // Each row changes the sealed content or the seal while the XML stays well formed. An é is the
    // bytes C3 A9 in UTF-8; encoded twice it becomes C3 83 C2 A9, and decomposed it is a plain e
    // followed by CC 81. Both may look alike or nearly so to a reader, but the seal covers bytes.
    // The borrowed seal is genuine, only made for other content. In the 3.3 row a digit 1 is put
    // before the total, so 100.00 would become 1100.00; the leading space keeps SubTotal from
    // matching.
    const std::vector<RejectedDocument> cases = {
        {"receiver's name changed after sealing", "CFDI_4_0",
         Replaced(sealed, "Nombre=\"Carlos Cortés Soto\"", "Nombre=\"Carlos Cortes Soto\""),
         "CFDI40102"},
        // UTF-8 read as Latin-1 and written out again as UTF-8.
        {"accent re-encoded twice", "CFDI_4_0", Replaced(sealed, "Cortés", "Cort\xC3\x83\xC2\xA9s"),
         "CFDI40102"},
        {"accent decomposed", "CFDI_4_0", Replaced(sealed, "Cortés", "Corte\xCC\x81s"),
         "CFDI40102"},
        {"seal of another document", "CFDI_4_0",
         Replaced(sealed, "Sello=\"" + SealOf(sealed),
                  "Sello=\"" + SealOf(SampleCfdi40("COSC8001137NA", "other"))),
         "CFDI40102"},
        {"3.3 total changed", "CFDI_3_3", Replaced(v33, " Total=\"", " Total=\"1"), "CFDI33102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = sandbox.Post("/api/Stamping", DocumentBody(c.document_type, c.xml)).Json();
        EXPECT_EQ(reply.at("ResultType").as_string(), "FAIL");
        // The code depends on the CFDI version, 40102 or 33102 after the prefix, while the message
        // below is the same for both.
        ASSERT_EQ(FirstErrorCode(reply), c.code) << reply.serialize();
        const auto& record = reply.at("ErrorMessages").at(0);
        EXPECT_EQ(record.at("Message").as_string(),
                  "El resultado de la digestión debe ser igual al resultado de la desencripción "
                  "del sello.");
        EXPECT_NE(record.at("Detail").as_string().find("does not verify"), std::string::npos);
        EXPECT_EQ(reply.at("LicenseInfo").at("InformacionSaldo").as_string(), "1000");
    }
    // Sealed again after the edit, the same document is stamped (with the
    // registry's name checks off: the name is no longer the registry's).
    auto unchecked = TestOptions();
    unchecked.validate = false;
    RunningSandbox unvalidated(unchecked);
    // The same edit as in the first row above, now followed by a new seal, so the changed name by
    // itself is shown not to cause the refusal.
    const std::string resealed = SealWithIssuerCsd(
        Replaced(sealed, "Nombre=\"Carlos Cortés Soto\"", "Nombre=\"Carlos Cortes Soto\""));
    auto reply = unvalidated.Post("/api/Stamping", DocumentBody("CFDI_4_0", resealed)).Json();
    EXPECT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << reply.serialize();
}

TEST(SandboxStamping, WithTheSealCheckOffAnEditedDocumentIsStamped) {
    int exit_code = -1;
    const char* argv[] = {"cfdi33-sandbox", "--no-seal-check"};
    // Two arguments are passed, the program name and the flag. The cast is needed because the
    // parser takes the argv type of main, while the literals are const.
    const auto parsed = sandbox::ParseCommandLine(2, const_cast<char**>(argv), exit_code);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->seal_check.enabled);
    // The check is on by default in the test options, which the seal tests in this file rely on.
    EXPECT_TRUE(TestOptions().seal_check.enabled);

    // The edited name is not the registry's: validation is off as well.
    auto options = TestOptions();
    options.seal_check.enabled = false;
    options.validate = false;
    RunningSandbox sandbox(options);
    const std::string edited =
        Replaced(SampleCfdi40(), "Nombre=\"Carlos Cortés Soto\"", "Nombre=\"Carlos Cortes\"");
    auto reply = sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", edited)).Json();
    EXPECT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << reply.serialize();
}

// A missing transforms folder must stop the sandbox in its constructor, not at the first document.
// The message has to name the folder, and an exception of another type would leave the catch and
// fail the test.
TEST(SandboxStamping, DoesNotStartWithoutItsTransforms) {
    auto options = TestOptions();
    options.seal_check.transforms_folder = ::testing::TempDir() + "/no-transforms-here";
    try {
        sandbox::Sandbox sandbox(options);
        ADD_FAILURE() << "started";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no-transforms-here"), std::string::npos)
            << error.what();
    }
    // The folder is still missing, but with the seal check off nothing needs it and construction
    // succeeds.
    options.seal_check.enabled = false;
    EXPECT_NO_THROW(sandbox::Sandbox{options});
}

TEST(SandboxStamping, MalformedBodiesAreRefusedBeforeAnyDocumentIsRead) {
    RunningSandbox sandbox;
    // Text that is not JSON gets HTTP status 400, unlike a refused document, which gets 200. Valid
    // JSON of the wrong shape yields the same SBX002 code in the two cases below.
    HttpResult not_json = sandbox.PostRaw("/api/Stamping", "{not json");
    EXPECT_EQ(not_json.status, 400);
    EXPECT_EQ(FirstErrorCode(not_json.Json()), "SBX002");

    auto body = DocumentBody("CFDI_4_0", SampleCfdi40());
    body["Body"] = web::json::value::object();
    EXPECT_EQ(FirstErrorCode(sandbox.Post("/api/Stamping", body).Json()), "SBX002");
    // The body is built anew so that the wrongly typed field is its single defect.
    body = DocumentBody("CFDI_4_0", SampleCfdi40());
    body["PACDocumentType"] = web::json::value::number(6);
    EXPECT_EQ(FirstErrorCode(sandbox.Post("/api/Stamping", body).Json()), "SBX002");

    // The body still has the numeric document type, yet the reply is 404: an unknown path is
    // turned away whatever is posted to it.
    EXPECT_EQ(sandbox.Post("/api/Unknown", body).status, 404);
}

TEST(SandboxStamping, AnEmptyBalanceRefusesNewDocumentsButStillRepeatsOldStamps) {
    auto options = TestOptions();
    // Enough for exactly one stamp: the first document brings the balance to 0, and the next new
    // one gets SBX004.
    options.balance = 1;
    RunningSandbox sandbox(options);
    const auto first = DocumentBody("CFDI_4_0", SampleCfdi40());
    auto stamped = sandbox.Post("/api/Stamping", first).Json();
    EXPECT_EQ(stamped.at("LicenseInfo").at("InformacionSaldo").as_string(), "0");
    auto refused =
        sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", SampleCfdi40("COSC8001137NA", "2")))
            .Json();
    EXPECT_EQ(FirstErrorCode(refused), "SBX004");
    // Repeating the first document costs nothing, so it is answered even at balance 0, and after a
    // refusal in between.
    EXPECT_EQ(FirstDocument(sandbox.Post("/api/Stamping", first).Json()), FirstDocument(stamped));
    // Balances are per token.
    auto other_token =
        sandbox
            .Post("/api/Stamping",
                  DocumentBody("CFDI_4_0", SampleCfdi40("COSC8001137NA", "3"), "second-token"))
            .Json();
    EXPECT_EQ(other_token.at("ResultType").as_string(), "SUCCESS");
}

TEST(SandboxAccess, UnknownOrMissingTokensGetFailOnEveryPath) {
    RunningSandbox sandbox;
    const std::string paths[] = {"/api/Stamping", "/api/Cancelacion", "/api/Information"};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        // An unknown token, an empty one and one ending in a space are tried, so a token has to
        // match exactly, without trimming.
        for (const std::string token : {"wrong", "", "sandbox-test-token "}) {
            auto body =
                path == "/api/Information"
                    ? InformationBody("DATE",
                                      web::json::value::parse(R"({"CodigoPostal":"06600"})"), token)
                    : DocumentBody("CFDI_4_0", SampleCfdi40(), token);
            HttpResult result = sandbox.Post(path, body);
            EXPECT_EQ(result.status, 200);
            auto reply = result.Json();
            EXPECT_EQ(reply.at("ResultType").as_string(), "FAIL");
            EXPECT_EQ(FirstErrorCode(reply), "SBX001");
            // Without a recognised token there is no account, and the reply must not carry a
            // balance.
            EXPECT_FALSE(reply.has_field("LicenseInfo"));
        }
    }
}

TEST(SandboxAccess, RefusesToStartWithoutTokens) {
    auto options = TestOptions();
    // Comment lines and blank lines do not count as tokens, so this text configures none. That is
    // reported as invalid_argument, not the runtime_error that missing transforms give.
    options.tokens = "# only a comment\n\n";
    EXPECT_THROW(sandbox::Sandbox{options}, std::invalid_argument);
}

}  // namespace
}  // namespace cfdi33::testing
