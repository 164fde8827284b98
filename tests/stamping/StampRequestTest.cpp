#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/stamping/StampServiceCall.h"

#include "tests/support/StatusMatchers.h"
#include "tests/support/ThreadLocale.h"

#include <ostream>

namespace {

using namespace cfdi33::testing;

// The UUID quotes are escaped twice over: the reply is JSON, and its ResponseValue holds XML as a
// JSON string.
constexpr const char* kSuccessWithStamp =
    R"({"ResultType":"SUCCESS","ResponseList":[{"ResponseType":"TFD_1_1","ResponseValue":"<tfd:TimbreFiscalDigital UUID=\"U\"/>"}]})";

class StampRequestTest : public ::testing::Test {
protected:
    StampRequestTest() { server_.SetDefault(JsonReply(kSuccessWithStamp)); }

    // Uses EXPECT, not ASSERT, because a function that returns a value cannot contain ASSERT.
    // Taking the last logged request lets one test call this repeatedly; if nothing arrived, the
    // empty string makes the caller's comparison fail instead of reading from an empty list.
    std::string SentBody(const CFDI33::StampingRequest& request) {
        CFDI33::StampingRequestResult result;
        EXPECT_THAT(CallStampService(server_, request, result), IsOk());
        const auto requests = server_.Requests();
        return requests.empty() ? std::string() : requests.back().body;
    }

    LoopbackServer server_;
};

// Object members are expected in alphabetical order, while the AdditionalInformation array keeps a
// fixed order of its own. ValidStampingRequest sets no Version, yet "1.1" is expected.
TEST_F(StampRequestTest, BodyIsSerializedInNameOrder) {
    EXPECT_EQ(SentBody(ValidStampingRequest()),
              R"({"AdditionalInformation":[{"Key":"Producto","Value":"Facturador"},)"
              R"({"Key":"VersionProducto","Value":"2.0"},{"Key":"RFC","Value":"EKU9003173C9"},)"
              R"({"Key":"TipoProducto","Value":"Escritorio"}],)"
              R"("Body":{"XmlString":"<cfdi:Comprobante Version=\"4.0\"/>"},)"
              R"("PACDocumentType":"CFDI_4_0","Token":"token-1","Version":"1.1"})");
}

// Token, RFC and the three product texts are left unset and must appear as "" rather than be
// dropped.
TEST_F(StampRequestTest, EmptyProductTextsStillSendAllFourItems) {
    CFDI33::StampingRequest request;
    request.DocumentType = CFDI33::CFDI_RETENCIONES_1_0;
    request.Version = "2.0";
    request.XmlString = "<retenciones:Retenciones/>";
    EXPECT_EQ(SentBody(request),
              R"({"AdditionalInformation":[{"Key":"Producto","Value":""},)"
              R"({"Key":"VersionProducto","Value":""},{"Key":"RFC","Value":""},)"
              R"({"Key":"TipoProducto","Value":""}],)"
              R"("Body":{"XmlString":"<retenciones:Retenciones/>"},)"
              R"("PACDocumentType":"CFDI_RETENCIONES_1_0","Token":"","Version":"2.0"})");
}

// The table is kept by hand, so a new document type needs its own row here to be covered.
TEST_F(StampRequestTest, EveryDocumentTypeHasItsWireName) {
    const std::pair<CFDI33::DocumentType, const char*> names[] = {
        {CFDI33::CFDI_3_3, "CFDI_3_3"},
        {CFDI33::CFDI_RETENCIONES_1_0, "CFDI_RETENCIONES_1_0"},
        {CFDI33::CFDI_3_3_CANCELACION, "CFDI_3_3_CANCELACION"},
        {CFDI33::CFDI_3_3_CANCELACION_CONSULTA_CFDI, "CFDI_3_3_CANCELACION_CONSULTA_CFDI"},
        {CFDI33::CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES,
         "CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES"},
        {CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
         "CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA"},
        {CFDI33::CFDI_4_0, "CFDI_4_0"},
        {CFDI33::CFDI_CANCELACION, "CFDI_CANCELACION"},
    };
    for (const auto& [type, name] : names) {
        CFDI33::StampingRequest request = ValidStampingRequest();
        request.DocumentType = type;
        // The closing quote matters: without it, "CFDI_3_3" would also match a body that carries
        // "CFDI_3_3_CANCELACION".
        EXPECT_THAT(SentBody(request),
                    ::testing::HasSubstr(std::string("\"PACDocumentType\":\"") + name + "\""));
    }
}

// The two inputs use different encodings on purpose. Producto must be converted from the thread's
// locale, so byte F1 becomes C3 B1, while XmlString must pass through as it is. Treating the XML
// as Latin-1 too would turn C3 B1 into C3 83 C2 B1, and the second check would fail.
TEST_F(StampRequestTest, LatinTextArrivesAsUtf8) {
    ScopedThreadLocale latin1("es_MX.ISO-8859-1");
    CFDI33::StampingRequest request = ValidStampingRequest();
    request.Producto = "Peque\xF1o";                     // host text, ISO-8859-1
    request.XmlString = "<a Nombre=\"Mu\xC3\xB1oz\"/>";  // the document, UTF-8
    const std::string body = SentBody(request);
    EXPECT_THAT(body, ::testing::HasSubstr("\"Value\":\"Peque\xC3\xB1o\""));
    EXPECT_THAT(body, ::testing::HasSubstr("Mu\xC3\xB1oz"));
}

struct RejectedRequestCase {
    const char* scenario;
    // A plain integer, so that a case can hold values outside the enumeration, such as -1.
    int32_t document_type;
    std::string xml;
    int32_t code;
    const char* message;
};

void PrintTo(const RejectedRequestCase& c, std::ostream* out) { *out << c.scenario; }

class RejectedRequestTest : public ::testing::TestWithParam<RejectedRequestCase> {};

// Six attempts are allowed and the server would answer success, so a request that slipped through,
// or a retry, would show up in the count.
TEST_P(RejectedRequestTest, NothingIsSentOrRetried) {
    LoopbackServer server;
    server.SetDefault(JsonReply(kSuccessWithStamp));
    CFDI33::StampingRequest request = ValidStampingRequest();
    request.DocumentType = static_cast<CFDI33::DocumentType>(GetParam().document_type);
    request.XmlString = GetParam().xml;
    CFDI33::StampingRequestResult result;
    // A marker value: any write to this field on the rejected path would change it.
    result.InformacionSaldo = "untouched";
    EXPECT_THAT(CallStampService(server, request, result, "/api/Stamping", 6),
                StatusIs(GetParam().code, GetParam().message));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(result.InformacionSaldo, "untouched");
}

// The first and third cases need CFDI_CANCELACION to stay the last enumerator, since they use its
// value plus one. In the Latin-1 case, F1 opens a multi-byte UTF-8 sequence but "<" follows, so
// the text is invalid. The scenario becomes the test name suffix and must therefore be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedRequestTest,
    ::testing::Values(
        RejectedRequestCase{"DocumentTypeAfterTheLast", CFDI33::CFDI_CANCELACION + 1, "<a/>",
                            CFDI33::INVALID_DOCUMENT_TYPE, "Invalid document type"},
        RejectedRequestCase{"NegativeDocumentType", -1, "<a/>", CFDI33::INVALID_DOCUMENT_TYPE,
                            "Invalid document type"},
        RejectedRequestCase{"BadTypeWinsOverEmptyXml", CFDI33::CFDI_CANCELACION + 1, "",
                            CFDI33::INVALID_DOCUMENT_TYPE, "Invalid document type"},
        RejectedRequestCase{"EmptyXml", CFDI33::CFDI_3_3, "", CFDI33::UTF8_CONVERSION_ERROR,
                            "Fail converting UTF8 string to unicode string"},
        RejectedRequestCase{"Latin1BytesInXml", CFDI33::CFDI_3_3, "<a>\xF1</a>",
                            CFDI33::UTF8_CONVERSION_ERROR,
                            "Fail converting UTF8 string to unicode string"}),
    [](const auto& test) { return std::string(test.param.scenario); });

}  // namespace
