#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/stamping/StampServiceCall.h"

#include "tests/support/StatusMatchers.h"

#include <ostream>

namespace {

using namespace cfdi33::testing;

// One scripted reply and the state expected after it. The two counts are entries added to the one
// the host already had in each list, and an empty uuid means that no stamp was stored.
struct ReplyCase {
    const char* scenario;
    std::string reply;
    int32_t code;
    std::string message;
    CFDI33::ServiceResultType result_type;
    int32_t kind;  // ResponseKind afterwards (0: as the host left it)
    size_t responses_added;
    size_t errors_added;
    std::string uuid;
    // The defaults equal what the test puts in beforehand, so a row that leaves out these two
    // members claims that the call did not touch them.
    std::string saldo = "host saldo";
    std::string adicional = "host adicional";
};

// Both arguments are pasted in without escaping, so quotes in the XML must already be escaped for
// JSON. In an ordinary literal that takes \\\" in the source, which is \" in the JSON and a plain
// quote in the XML.
std::string Element(const std::string& type, const std::string& xml) {
    return R"({"ResponseType":")" + type + R"(","ResponseValue":")" + xml + R"("})";
}

// The rest is given without a leading comma: Reply("FAIL") yields {"ResultType":"FAIL"}, and a
// non-empty rest is joined on with a comma before the closing brace.
std::string Reply(const std::string& type, const std::string& rest = "") {
    return R"({"ResultType":")" + type + "\"" + (rest.empty() ? "" : "," + rest) + "}";
}

// The backslashes stay in this raw literal on purpose: they are the JSON escapes that Element does
// not add.
const std::string kStamp = R"(<tfd:TimbreFiscalDigital UUID=\"U1\" Version=\"1.1\"/>)";
const std::string kError = R"({"Code":"301","Message":"Sello no valido","Detail":null})";

// Makes GoogleTest show the scenario name for a failing row rather than the raw bytes of the
// struct.
void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.scenario; }

class StampReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(StampReplyTest, ReadsWhatTheRulesAllow) {
    const ReplyCase& row = GetParam();
    LoopbackServer server;
    server.Enqueue(JsonReply(row.reply));
    CFDI33::StampingRequestResult result;
    // With one host entry in each list, a reader that cleared or replaced the lists would be
    // noticed, as would one that wrote in front.
    result.ResponseList.push_back({"HOST", "kept"});
    result.ErrorMessages.push_back({"HOST", "kept", ""});
    result.InformacionSaldo = "host saldo";
    result.InformacionAdicional = "host adicional";

    // EXPECT rather than ASSERT, so the state of the result is still checked when the status is
    // wrong.
    EXPECT_THAT(CallStampService(server, ValidStampingRequest(), result),
                StatusIs(row.code, row.message));
    // The result type is stored even when the call then ends in an error; a WARNING reply, for
    // instance, is refused but still leaves WARNING here.
    EXPECT_EQ(result.ResultType, row.result_type);
    EXPECT_EQ(result.ResponseKind, row.kind);
    // For the acknowledgement with a second element this is 1 + 2 = 3 entries.
    EXPECT_EQ(result.ResponseList.size(), 1 + row.responses_added);
    EXPECT_EQ(result.ResponseList.front().ResponseType, "HOST");
    EXPECT_EQ(result.ErrorMessages.size(), 1 + row.errors_added);
    EXPECT_EQ(result.Stamp.UUID, row.uuid);
    EXPECT_EQ(result.InformacionSaldo, row.saldo);
    EXPECT_EQ(result.InformacionAdicional, row.adicional);
}

// The first element's type sets ResponseKind. A stamp goes to result.Stamp and adds nothing to
// ResponseList, while the other kinds are appended; an unknown second element is kept as it is,
// even if it is not XML. Without LicenseInfo the host's two texts stay. With it both are
// overwritten, and a member that is missing or not a string comes out empty: a balance of 100 sent
// as a number gives "", and "x" beside it is still read.
INSTANTIATE_TEST_SUITE_P(
    Success, StampReplyTest,
    ::testing::Values(
        ReplyCase{"StampOfVersion11",
                  Reply("SUCCESS", R"("ResponseList":[)" + Element("TFD_1_1", kStamp) + "]"),
                  CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::TFD_1_1, 0, 0, "U1"},
        ReplyCase{"StampOfVersion10",
                  Reply("SUCCESS", R"("ResponseList":[)" + Element("TFD_1_0", kStamp) + "]"),
                  CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::TFD_1_0, 0, 0, "U1"},
        ReplyCase{"AcknowledgementWithAnUnknownSecondElement",
                  Reply("SUCCESS", R"("ResponseList":[)" +
                                       Element("ACUSE_CANCELACION", "<Acuse Fecha=\\\"x\\\"/>") +
                                       "," + Element("SOMETHING_ELSE", "not xml") + "]"),
                  CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::ACUSE_CANCELACION, 2, 0, ""},
        ReplyCase{"CancellationStatus",
                  Reply("SUCCESS",
                        R"("ResponseList":[)" +
                            Element("CANCELACION_CONSULTA_CFDI_RESULT", "<ConsultaResult/>") + "]"),
                  CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::CANCELACION_CONSULTA_CFDI_RESULT, 1, 0,
                  ""},
        ReplyCase{"PendingRequests",
                  Reply("SUCCESS",
                        R"("ResponseList":[)" +
                            Element("OBTENER_PETICIONES_PENDIENTES_RESULT",
                                    "<?xml version=\\\"1.0\\\"?><AcusePeticionesPendientes/>") +
                            "]"),
                  CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::OBTENER_PETICIONES_PENDIENTES_RESULT, 1,
                  0, ""},
        ReplyCase{
            "AcceptRejectAcknowledgement",
            Reply("SUCCESS", R"("ResponseList":[)" +
                                 Element("PROCESAR_RESPUESTA_RESULT", "<AcuseAceptacionRechazo/>") +
                                 "]"),
            CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::PROCESAR_RESPUESTA_RESULT, 1, 0, ""},
        ReplyCase{"LicenseInfoWithOnlyTheBalance",
                  Reply("SUCCESS", R"("ResponseList":[)" + Element("TFD_1_1", kStamp) +
                                       R"(],"LicenseInfo":{"InformacionSaldo":"100"})"),
                  CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::TFD_1_1, 0, 0, "U1", "100", ""},
        ReplyCase{"LicenseInfoThatIsNotAnObject",
                  Reply("SUCCESS", R"("ResponseList":[)" + Element("TFD_1_1", kStamp) +
                                       R"(],"LicenseInfo":5)"),
                  CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::TFD_1_1, 0, 0, "U1", "", ""},
        ReplyCase{
            "LicenseInfoWithANumber",
            Reply("SUCCESS",
                  R"("ResponseList":[)" + Element("TFD_1_1", kStamp) +
                      R"(],"LicenseInfo":{"InformacionSaldo":100,"InformacionAdicional":"x"})"),
            CFDI33::OK, "", CFDI33::SUCCESS, CFDI33::TFD_1_1, 0, 0, "U1", "", "x"}),
    [](const auto& test) { return std::string(test.param.scenario); });

// CAPTCHA and FAIL may come without their lists, but a list that is present must be an array with
// at least one element. CAPTCHA entries are stored without ResponseKind being set, and their text
// need not be XML. FailWithTwoErrors ends with 1 + 2 = 3 errors and the balance "7". A refused
// type stops the reading early: the WARNING reply carries a balance of "1", yet the host's text
// stays.
INSTANTIATE_TEST_SUITE_P(
    OtherResultTypes, StampReplyTest,
    ::testing::Values(
        ReplyCase{"CaptchaWithNothing", Reply("CAPTCHA"), CFDI33::OK, "", CFDI33::CAPTCHA, 0, 0, 0,
                  ""},
        ReplyCase{"CaptchaWithListAndErrors",
                  Reply("CAPTCHA", R"("ResponseList":[)" + Element("CAPTCHA_IMAGE", "abc") +
                                       R"(],"ErrorMessages":[)" + kError + "]"),
                  CFDI33::OK, "", CFDI33::CAPTCHA, 0, 1, 1, ""},
        ReplyCase{"CaptchaWithListObject", Reply("CAPTCHA", R"("ResponseList":{})"),
                  CFDI33::REPLY_FORMAT_ERROR,
                  "Fail parsing response list - Value element must be of type array",
                  CFDI33::CAPTCHA, 0, 0, 0, ""},
        ReplyCase{"CaptchaWithEmptyList", Reply("CAPTCHA", R"("ResponseList":[])"),
                  CFDI33::REPLY_FORMAT_ERROR,
                  "Fail parsing response list - Value array must have at least one element",
                  CFDI33::CAPTCHA, 0, 0, 0, ""},
        ReplyCase{"FailWithTwoErrors",
                  Reply("FAIL", R"("ErrorMessages":[)" + kError + "," + kError +
                                    R"(],"LicenseInfo":{"InformacionSaldo":"7"})"),
                  CFDI33::OK, "", CFDI33::FAIL, 0, 0, 2, "", "7", ""},
        ReplyCase{"FailWithoutErrors", Reply("FAIL"), CFDI33::OK, "", CFDI33::FAIL, 0, 0, 0, ""},
        ReplyCase{"FailWithEmptyErrors", Reply("FAIL", R"("ErrorMessages":[])"),
                  CFDI33::REPLY_FORMAT_ERROR,
                  "Fail parsing error codes - Errors array must have at least one element",
                  CFDI33::FAIL, 0, 0, 0, ""},
        ReplyCase{"WarningIsNotAccepted",
                  Reply("WARNING", R"("LicenseInfo":{"InformacionSaldo":"1"})"),
                  CFDI33::UNEXPECTED_RESULT_TYPE, "Fail parsing response - Invalid result type",
                  CFDI33::WARNING, 0, 0, 0, ""},
        ReplyCase{"NoFoundIsNotAccepted", Reply("NO_FOUND"), CFDI33::UNEXPECTED_RESULT_TYPE,
                  "Fail parsing response - Invalid result type", CFDI33::NO_FOUND, 0, 0, 0, ""}),
    [](const auto& test) { return std::string(test.param.scenario); });

// In each row only ResultType changes; the lists, the kind, the stamp and the host's texts stay as
// they were. SUCCESS requires its list, unlike CAPTCHA and FAIL. All elements are read before the
// first is interpreted, so a second one without a value keeps a good stamp from being stored. Type
// names are case-sensitive, and root elements must match by their full name: AcuseCancelacion does
// not count as Acuse. Messages are compared as whole texts, including the XML error number at the
// end.
INSTANTIATE_TEST_SUITE_P(
    Failures, StampReplyTest,
    ::testing::Values(
        ReplyCase{"SuccessWithoutList", Reply("SUCCESS"), CFDI33::JSON_ERROR, "Key not found",
                  CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{"SuccessWithListObject", Reply("SUCCESS", R"("ResponseList":{})"),
                  CFDI33::REPLY_FORMAT_ERROR,
                  "Fail parsing reponse list - ResponseList element must be of type array",
                  CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{"SuccessWithEmptyList", Reply("SUCCESS", R"("ResponseList":[])"),
                  CFDI33::REPLY_FORMAT_ERROR,
                  "Fail parsing reponse list - ResponseList array must have at least one element",
                  CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{"SecondElementWithoutValueStopsBeforeTheStamp",
                  Reply("SUCCESS", R"("ResponseList":[)" + Element("TFD_1_1", kStamp) +
                                       R"(,{"ResponseType":"X"}])"),
                  CFDI33::JSON_ERROR, "Key not found", CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{"ElementThatIsNotAnObject", Reply("SUCCESS", R"("ResponseList":["TFD_1_1"])"),
                  CFDI33::JSON_ERROR, "not an object", CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{"TypeThatIsNotAString",
                  Reply("SUCCESS", R"("ResponseList":[{"ResponseType":7,"ResponseValue":""}])"),
                  CFDI33::JSON_ERROR, "not a string", CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{"StampTypeInLowerCase",
                  Reply("SUCCESS", R"("ResponseList":[)" + Element("tfd_1_1", kStamp) + "]"),
                  CFDI33::UNSUPPORTED_RESPONSE_TYPE, "Invalid or unsupported response type",
                  CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{
            "AcknowledgementWithALongerRootName",
            Reply("SUCCESS", R"("ResponseList":[)" +
                                 Element("ACUSE_CANCELACION", "<AcuseCancelacion/>") + "]"),
            CFDI33::ACKNOWLEDGEMENT_XML_ERROR,
            "Fail parsing cancellation acknowledge XML document - \"Acuse\" element not found",
            CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{"AcknowledgementThatIsNotXml",
                  Reply("SUCCESS",
                        R"("ResponseList":[)" +
                            Element("PROCESAR_RESPUESTA_RESULT", "<AcuseAceptacionRechazo>") + "]"),
                  CFDI33::ACKNOWLEDGEMENT_XML_ERROR,
                  "Fail parsing cancellation acknowledge XML document - Error: 14", CFDI33::SUCCESS,
                  0, 0, 0, ""},
        ReplyCase{
            "StatusWithoutItsElement",
            Reply("SUCCESS", R"("ResponseList":[)" +
                                 Element("CANCELACION_CONSULTA_CFDI_RESULT", "<Consulta/>") + "]"),
            CFDI33::ACKNOWLEDGEMENT_XML_ERROR,
            "Fail parsing cancellation status XML document - \"ConsultaResult\" element not found",
            CFDI33::SUCCESS, 0, 0, 0, ""},
        ReplyCase{"PendingRequestsEmptyDocument",
                  Reply("SUCCESS", R"("ResponseList":[)" +
                                       Element("OBTENER_PETICIONES_PENDIENTES_RESULT", "") + "]"),
                  CFDI33::ACKNOWLEDGEMENT_XML_ERROR,
                  "Fail parsing cancellation status XML document - Error: 16", CFDI33::SUCCESS, 0,
                  0, 0, ""},
        ReplyCase{"StampNestedInAnInvoice",
                  Reply("SUCCESS",
                        R"("ResponseList":[)" +
                            Element("TFD_1_1", "<cfdi:Comprobante><cfdi:Complemento>" + kStamp +
                                                   "</cfdi:Complemento></cfdi:Comprobante>") +
                            "]"),
                  CFDI33::STAMP_XML_ERROR, "Fail parsing TFD XML Document - tfd element not found",
                  CFDI33::SUCCESS, 0, 0, 0, ""}),
    [](const auto& test) { return std::string(test.param.scenario); });

// What is read follows from the reply, not from the path or the request: with a cancellation
// document type on both paths, a TFD_1_1 element still fills the stamp.
TEST(StampReplyPathsTest, CancellationPathReadsAStampLikeTheStampingPath) {
    const std::string reply =
        Reply("SUCCESS", R"("ResponseList":[)" + Element("TFD_1_1", kStamp) + "]");
    for (const char* path : {"/api/Stamping", "/api/Cancelacion"}) {
        // A new server for each path, so request 0 below is the one sent in this round.
        LoopbackServer server;
        server.Enqueue(JsonReply(reply));
        CFDI33::StampingRequest request = ValidStampingRequest();
        request.DocumentType = CFDI33::CFDI_CANCELACION;
        CFDI33::StampingRequestResult result;
        EXPECT_THAT(CallStampService(server, request, result, path), IsOk());
        EXPECT_EQ(result.ResponseKind, CFDI33::TFD_1_1);
        EXPECT_EQ(result.Stamp.UUID, "U1");
        // at() throws if no request arrived, where an index would read past the end of the list.
        EXPECT_EQ(server.Requests().at(0).target, path);
    }
}

}  // namespace
