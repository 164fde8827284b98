// The whole flow through the library's public API against the sandbox
// program running in its own process.
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/StatusMatchers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <CFDI33/CFDI33.h>

namespace cfdi33::testing {
namespace {

using CFDI33::StatusCodeInfo;

// The process is started with this token and requests carry it by default; one test passes another
// to be refused.
constexpr const char* kE2eToken = "end-to-end-token";
// Base names of the certificate and key files under csd/. The part before the underscore is the
// RFC that normally goes with that signer.
constexpr const char* kIssuerCsd = "EKU9003173C9_30001000000500003416";
constexpr const char* kReceiverCsd = "CACX7605101P8_30001000000400002451";

// Starts a new sandbox process for each test and points the library's context at it, so stamps,
// balance and request numbers do not carry over between tests. The helpers check with EXPECT,
// which records a failure but lets the test go on with whatever came back.
class SandboxEndToEnd : public ::testing::Test {
protected:
    // Extra arguments follow the common ones, which is how derived fixtures add fault rules.
    // Listening on port 0 lets the system pick a free port, so the service address is known only
    // from the first line the process prints.
    explicit SandboxEndToEnd(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--listen", "127.0.0.1:0", "--now", kFixedNow};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        process_ = std::make_unique<SandboxProcess>(arguments, kE2eToken);
        context_.ServiceUrl = process_->FirstLine();
    }

    CFDI33::StampingRequest Request(CFDI33::DocumentType type, const std::string& xml,
                                    const std::string& token = kE2eToken) {
        CFDI33::StampingRequest request;
        request.Token = token;
        request.RFC = "EKU9003173C9";
        request.Producto = "tests";
        request.VersionProducto = "1";
        request.TipoProducto = "e2e";
        request.DocumentType = type;
        request.XmlString = xml;
        return request;
    }

    // Signs a cancellation request, or the receiver's answer to one, for the given UUIDs. The CSD
    // and the RFC are separate arguments, so a test can name one taxpayer while signing as
    // another. Passing false for accept makes the answer a rejection.
    std::string SignedBySignFile(const std::string& csd, const std::vector<std::string>& uuids,
                                 const char* rfc, CFDI33::DocumentType type, bool accept = true) {
        // Certificate and key are passed with their sizes because their bytes may include zeros;
        // the password goes as a C string and ends at its first zero byte.
        const std::string certificate = ReadFile(FixturePath("csd/" + csd + ".cer"));
        const std::string key = ReadFile(FixturePath("csd/" + csd + ".key"));
        const std::string password = ReadFile(FixturePath("csd/password.txt"));
        // Holds pointers into the caller's strings, not copies. They stay valid because uuids
        // outlives the signing call.
        std::vector<const char*> folios;
        for (const auto& uuid : uuids) folios.push_back(uuid.c_str());
        CFDI33::ZOZOrived signed_document = CFDI33::CFDCancel33Utility::sign_file(
            reinterpret_cast<const unsigned char*>(certificate.data()),
            static_cast<uint32_t>(certificate.size()),
            reinterpret_cast<const unsigned char*>(key.data()), static_cast<uint32_t>(key.size()),
            password.c_str(), folios.data(), static_cast<uint32_t>(folios.size()), rfc,
            "2024-07-01T10:00:00", type, "02", "", accept, "SBX010101AB1");
        EXPECT_EQ(signed_document.Status, CFDI33::SIGN_OK) << signed_document.Message;
        return signed_document.SignedXml;
    }

    // A call that must end with status 0 and a "SUCCESS" reply.
    CFDI33::StampingRequestResult Stamp(const std::string& xml) {
        // Two separate checks: the status tells whether the exchange with the service worked, and
        // ResultType whether the service granted the request.
        CFDI33::StampingRequestResult result;
        EXPECT_THAT(
            CFDI33::StampingManager::StampCFDI(context_, Request(CFDI33::CFDI_4_0, xml), &result),
            StatusIs(CFDI33::OK, ""));
        EXPECT_EQ(result.ResultType, CFDI33::SUCCESS);
        return result;
    }

    // Serves every cancellation step, not only the cancelling itself. Depending on the type, the
    // text is a signed document, a status query string or just the receiver's RFC.
    CFDI33::StampingRequestResult Cancel(CFDI33::DocumentType type, const std::string& xml) {
        CFDI33::StampingRequestResult result;
        EXPECT_THAT(CFDI33::StampingManager::CancelCFDI(context_, Request(type, xml), &result),
                    StatusIs(CFDI33::OK, ""));
        EXPECT_EQ(result.ResultType, CFDI33::SUCCESS);
        return result;
    }

    // Issuer, receiver and total are fixed, so the query suits sample documents stamped for
    // receiver CACX7605101P8, as both callers do.
    static std::string StatusQuery(const std::string& uuid) {
        return "?re=EKU9003173C9&rr=CACX7605101P8&tt=3248.00&id=" + uuid;
    }

    // Parses the first response value into the caller's tree. The returned node points into that
    // tree and is valid only until the tree is loaded again or destroyed, so a node must not be
    // kept across two calls. With no response the node is null; pugixml reads empty text from it,
    // and the caller's comparison fails without a crash.
    static pugi::xml_node Root(pugi::xml_document& tree,
                               const CFDI33::StampingRequestResult& result) {
        EXPECT_FALSE(result.ResponseList.empty());
        if (result.ResponseList.empty()) return {};
        tree.load_string(result.ResponseList[0].ResponseValue.c_str());
        return tree.document_element();
    }

    std::unique_ptr<SandboxProcess> process_;
    CFDI33::APIContext context_;
};

// Follows one document from stamping to cancellation. The steps depend on their order: the
// receiver can answer only a request that is pending, and the document counts as cancelled only
// after that answer.
TEST_F(SandboxEndToEnd, StampStampAgainCancelQueryAndAnswer) {
    // Stamp, and stamp the same document again.
    const CFDI33::StampingRequestResult first = Stamp(SampleCfdi40("CACX7605101P8", "1"));
    EXPECT_EQ(first.ResponseKind, CFDI33::TFD_1_1);
    EXPECT_EQ(first.Stamp.Version, "1.1");
    EXPECT_EQ(first.Stamp.UUID.size(), 36u);
    EXPECT_EQ(first.InformacionSaldo, "999");
    // The same XML again must bring back the first stamp: an equal UUID and seal show that no
    // second one was issued.
    const CFDI33::StampingRequestResult again = Stamp(SampleCfdi40("CACX7605101P8", "1"));
    EXPECT_EQ(again.Stamp.UUID, first.Stamp.UUID);
    EXPECT_EQ(again.Stamp.SelloSAT, first.Stamp.SelloSAT);
    const std::string uuid = first.Stamp.UUID;

    // Cancel with a document signed by the library: the receiver must answer.
    const CFDI33::StampingRequestResult cancelled =
        Cancel(CFDI33::CFDI_CANCELACION,
               SignedBySignFile(kIssuerCsd, {uuid}, "EKU9003173C9", CFDI33::CFDI_CANCELACION));
    EXPECT_EQ(cancelled.ResponseKind, CFDI33::ACUSE_CANCELACION);
    pugi::xml_document tree;
    // Here 201 means the request was taken, not that the document is cancelled: the status query
    // that follows still expects "En proceso".
    EXPECT_STREQ(Root(tree, cancelled).child("Folios").child_value("EstatusUUID"), "201");

    // Status and pending requests.
    const CFDI33::StampingRequestResult status =
        Cancel(CFDI33::CFDI_3_3_CANCELACION_CONSULTA_CFDI, StatusQuery(uuid));
    EXPECT_EQ(status.ResponseKind, CFDI33::CANCELACION_CONSULTA_CFDI_RESULT);
    EXPECT_STREQ(Root(tree, status).attribute("EstatusCancelacion").value(), "En proceso");
    const CFDI33::StampingRequestResult pending =
        Cancel(CFDI33::CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES, "CACX7605101P8");
    EXPECT_EQ(pending.ResponseKind, CFDI33::OBTENER_PETICIONES_PENDIENTES_RESULT);
    // Asked with the receiver's RFC, since it is the receiver who has to answer. child_value reads
    // the first UUID, and this test has made only one request.
    EXPECT_STREQ(Root(tree, pending).child_value("UUID"), uuid.c_str());

    // The receiver accepts; the document is cancelled.
    const CFDI33::StampingRequestResult answered =
        Cancel(CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
               SignedBySignFile(kReceiverCsd, {uuid}, "CACX7605101P8",
                                CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA, true));
    EXPECT_EQ(answered.ResponseKind, CFDI33::PROCESAR_RESPUESTA_RESULT);
    EXPECT_STREQ(Root(tree, answered).child("Folios").child_value("EstatusUUID"), "1000");
    const CFDI33::StampingRequestResult final_status =
        Cancel(CFDI33::CFDI_3_3_CANCELACION_CONSULTA_CFDI, StatusQuery(uuid));
    // The same query as before the answer, so the change of state comes from the receiver's
    // acceptance.
    EXPECT_STREQ(Root(tree, final_status).attribute("Estado").value(), "Cancelado");
}

// Takes the same path as the full flow but answers with accept set to false. The document must
// stay "Vigente", with the refusal visible in its cancellation status.
TEST_F(SandboxEndToEnd, RejectionKeepsTheDocumentValid) {
    const std::string uuid = Stamp(SampleCfdi40("CACX7605101P8", "2")).Stamp.UUID;
    Cancel(CFDI33::CFDI_CANCELACION,
           SignedBySignFile(kIssuerCsd, {uuid}, "EKU9003173C9", CFDI33::CFDI_CANCELACION));
    Cancel(CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
           SignedBySignFile(kReceiverCsd, {uuid}, "CACX7605101P8",
                            CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA, false));
    const CFDI33::StampingRequestResult status =
        Cancel(CFDI33::CFDI_3_3_CANCELACION_CONSULTA_CFDI, StatusQuery(uuid));
    pugi::xml_document tree;
    // Each Root call parses the reply anew into the same tree, which is fine because each value is
    // compared before the next call.
    EXPECT_STREQ(Root(tree, status).attribute("Estado").value(), "Vigente");
    EXPECT_STREQ(Root(tree, status).attribute("EstatusCancelacion").value(), "Solicitud rechazada");
}

// Both refusals arrive as well-formed replies, so the library's status is OK and the refusal shows
// only in ResultType and the error list. A caller that checks the status alone would miss it.
TEST_F(SandboxEndToEnd, WrongCertificateAndUnknownTokenComeBackAsFail) {
    CFDI33::StampingRequestResult wrong_signer;
    // Signed with the receiver's CSD while naming the issuer.
    EXPECT_THAT(CFDI33::StampingManager::CancelCFDI(
                    context_,
                    Request(CFDI33::CFDI_CANCELACION,
                            SignedBySignFile(kReceiverCsd, {"6F35D3B5-3651-5370-BC2C-14CDBE384CD7"},
                                             "EKU9003173C9", CFDI33::CFDI_CANCELACION)),
                    &wrong_signer),
                StatusIs(CFDI33::OK, ""));
    EXPECT_EQ(wrong_signer.ResultType, CFDI33::FAIL);
    // Fatal, because the next line indexes the list and must not do so when it is empty.
    ASSERT_EQ(wrong_signer.ErrorMessages.size(), 1u);
    EXPECT_EQ(wrong_signer.ErrorMessages[0].Code, "SBX205");

    CFDI33::StampingRequestResult unknown;
    EXPECT_THAT(CFDI33::StampingManager::StampCFDI(
                    context_, Request(CFDI33::CFDI_4_0, SampleCfdi40(), "nope"), &unknown),
                StatusIs(CFDI33::OK, ""));
    EXPECT_EQ(unknown.ResultType, CFDI33::FAIL);
    ASSERT_EQ(unknown.ErrorMessages.size(), 1u);
    EXPECT_EQ(unknown.ErrorMessages[0].Code, "SBX001");
}

// One request object is used three times. Data is a bare pointer whose target must match DataType:
// a vector of RFCs, an ExchangeRateQuery or a PostalCodeQuery. The two must change together, and
// the targets are locals that live until the calls return.
TEST_F(SandboxEndToEnd, TheThreeKindsOfInformation) {
    CFDI33::AdditionalResourcesRequest request;
    request.Token = kE2eToken;
    const std::vector<std::string> rfcs{"EKU9003173C9", "LAN7008173R5"};
    request.DataType = CFDI33::RFC;
    request.Data = &rfcs;
    CFDI33::RESTServiceResult registry;
    EXPECT_THAT(CFDI33::AdditionalResourcesManager::GetInformation(context_, request, &registry),
                StatusIs(CFDI33::OK));
    // The results are expected in the order of the query, so the entries are checked by position;
    // the size is asserted first to keep the indexing in range.
    ASSERT_EQ(registry.RFCList.size(), 2u);
    EXPECT_EQ(registry.RFCList[0].RFC, "EKU9003173C9");
    EXPECT_EQ(registry.RFCList[0].EstatusRegistro, 1);
    EXPECT_EQ(registry.RFCList[1].EstatusRegistro, 2);

    const CFDI33::ExchangeRateQuery rate_query{"2024-03-05", "USD"};
    request.DataType = CFDI33::EXCHANGE_RATE;
    request.Data = &rate_query;
    CFDI33::RESTServiceResult rate;
    EXPECT_THAT(CFDI33::AdditionalResourcesManager::GetInformation(context_, request, &rate),
                StatusIs(CFDI33::OK));
    EXPECT_EQ(rate.ExchangeRate.Moneda, "USD");
    EXPECT_DOUBLE_EQ(rate.ExchangeRate.Monto, 16.9220);

    const CFDI33::PostalCodeQuery postal_query{"22000"};
    request.DataType = CFDI33::DATE;
    request.Data = &postal_query;
    CFDI33::RESTServiceResult date;
    EXPECT_THAT(CFDI33::AdditionalResourcesManager::GetInformation(context_, request, &date),
                StatusIs(CFDI33::OK));
    // An hour behind the 12:00 that the fault tests expect for postal code 06600: the reply is
    // local to the postal code asked for.
    EXPECT_EQ(date.Date, "2024-07-01T11:00:00");
}

// Adds one fault rule for each kind of failure. An "every:N" rule hits the multiples of N, so up
// to request 6 no request matches two rules; request 12 would match both "every:4" and "every:6".
class SandboxEndToEndFaults : public SandboxEndToEnd {
protected:
    SandboxEndToEndFaults()
        : SandboxEndToEnd({"--fault", "status=503@first:1", "--fault",
                           "content-type=text/html@every:4", "--fault", "broken-body@every:5",
                           "--fault", "status=500@every:6"}) {}
};

// Requests are numbered by the sandbox in arrival order: 1 gets 503 (retried
// by the library), 2 is served, 4 gets HTML, 5 a broken body, 6 a 500.
TEST_F(SandboxEndToEndFaults, EachFaultedReplyMapsToItsStatus) {
    // This one call uses up numbers 1 and 2, because the 503 is retried. Every later call relies
    // on that count, so a request added or removed anywhere in the test shifts the faults.
    CFDI33::StampingRequestResult stamped;
    EXPECT_THAT(CFDI33::StampingManager::StampCFDI(
                    context_, Request(CFDI33::CFDI_4_0, SampleCfdi40()), &stamped),
                StatusIs(CFDI33::OK));
    EXPECT_EQ(stamped.ResultType, CFDI33::SUCCESS);
    // Number 3 is no multiple of 4, 5 or 6, so it is served normally and only moves the count on.
    CFDI33::StampingRequestResult third;
    EXPECT_THAT(CFDI33::StampingManager::StampCFDI(
                    context_, Request(CFDI33::CFDI_4_0, SampleCfdi40()), &third),
                StatusIs(CFDI33::OK));
    // Must not be retried: a second attempt would be number 5, meet the broken body and end with a
    // different status.
    CFDI33::StampingRequestResult html;
    EXPECT_THAT(CFDI33::StampingManager::StampCFDI(
                    context_, Request(CFDI33::CFDI_4_0, SampleCfdi40()), &html),
                StatusIs(CFDI33::NOT_JSON_REPLY, ""));
    CFDI33::StampingRequestResult broken;
    EXPECT_THAT(CFDI33::StampingManager::StampCFDI(
                    context_, Request(CFDI33::CFDI_4_0, SampleCfdi40()), &broken),
                StatusIs(CFDI33::EXCHANGE_ERROR));
    // Number 7 would match no rule, so a retry would end in OK. The expected error shows that a
    // 500, unlike the 503, is reported at once.
    CFDI33::StampingRequestResult server_error;
    EXPECT_THAT(CFDI33::StampingManager::StampCFDI(
                    context_, Request(CFDI33::CFDI_4_0, SampleCfdi40()), &server_error),
                StatusIs(CFDI33::HTTP_ERROR, "Http Error code 500"));
}

}  // namespace
}  // namespace cfdi33::testing

namespace cfdi33::testing {
namespace {

// Two rules that do not meet within the test: the first request loses its reply and the third is
// dripped.
class SandboxEndToEndLostReply : public SandboxEndToEnd {
protected:
    SandboxEndToEndLostReply()
        : SandboxEndToEnd({"--fault", "lose-reply@first:1", "--fault", "drip=1@every:3"}) {}
};

// Request 1 is stamped but its reply is lost: the library's retry (request 2)
// gets the same stamp, charged once. Request 3 arrives one byte at a time.
TEST_F(SandboxEndToEndLostReply, RetryAfterALostReplyNeverStampsTwice) {
    // Both calls must send this same text, since the equal UUID and seal expected below depend on
    // the document being a repeat.
    const std::string document = SampleCfdi40("CACX7605101P8", "lost-reply");
    CFDI33::StampingRequestResult retried;
    ASSERT_THAT(
        CFDI33::StampingManager::StampCFDI(context_, Request(CFDI33::CFDI_4_0, document), &retried),
        StatusIs(CFDI33::OK, ""));
    ASSERT_EQ(retried.ResultType, CFDI33::SUCCESS);
    // The same balance as after a single stamp in the full flow, although the document reached the
    // sandbox twice.
    EXPECT_EQ(retried.InformacionSaldo, "999");

    CFDI33::StampingRequestResult dripped;
    ASSERT_THAT(
        CFDI33::StampingManager::StampCFDI(context_, Request(CFDI33::CFDI_4_0, document), &dripped),
        StatusIs(CFDI33::OK, ""));
    // The reply arrives in pieces, so matching fields also show that the library put the whole
    // body together before parsing it.
    EXPECT_EQ(dripped.Stamp.UUID, retried.Stamp.UUID);
    EXPECT_EQ(dripped.Stamp.SelloSAT, retried.Stamp.SelloSAT);
    EXPECT_EQ(dripped.InformacionSaldo, "999");
}

}  // namespace
}  // namespace cfdi33::testing
