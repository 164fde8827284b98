/*
 * Drives the sandbox's cancellation endpoint from stamping to final status: each test stamps
 * documents or names a UUID, sends signed cancellations, answers or queries, and reads codes and
 * states from the returned XML. The fixture holds one sandbox and one parse tree for the length of
 * a test, so what a request changes shows in the later requests of that test. StampFor supplies
 * UUIDs, Cancel posts, and Document unwraps a successful reply for FolioStatuses or for attribute
 * checks. A cancellation that needs acceptance stays pending until the receiver answers it, so the
 * order of the calls decides the expected codes.
 */
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/TestDocumentSigner.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>

namespace cfdi33::testing {
namespace {

constexpr const char* kIssuerCsd = "EKU9003173C9_30001000000500003416";
constexpr const char* kReceiverCsd = "CACX7605101P8_30001000000400002451";
constexpr const char* kIssuer = "EKU9003173C9";
constexpr const char* kReceiver = "CACX7605101P8";

// GoogleTest builds a new fixture object for each test, so every test has its own sandbox_ and
// tree_.
class SandboxCancellation : public ::testing::Test {
protected:
    // The UUID is read from the root of the stamped XML. pugixml yields an empty string when the
    // attribute is absent, so a failed stamp shows up in the caller's later checks. Tests that
    // stamp twice for one receiver pass different folios.
    std::string StampFor(const std::string& receiver, const std::string& folio) {
        auto reply =
            sandbox_.Post("/api/Stamping", DocumentBody("CFDI_4_0", SampleCfdi40(receiver, folio)))
                .Json();
        pugi::xml_document tree;
        tree.load_string(FirstDocument(reply).c_str());
        return tree.document_element().attribute("UUID").value();
    }

    // Expects HTTP 200 for refused requests too: the outcome is told by ResultType in the body,
    // which lets the refusal cases share this helper.
    web::json::value Cancel(const std::string& type, const std::string& xml) {
        HttpResult result = sandbox_.Post("/api/Cancelacion", DocumentBody(type, xml));
        EXPECT_EQ(result.status, 200);
        return result.Json();
    }

    // Root element of the first response document, after checking its type.
    pugi::xml_node Document(const web::json::value& reply, const std::string& response_type) {
        EXPECT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << reply.serialize();
        EXPECT_EQ(reply.at("ResponseList").at(0).at("ResponseType").as_string(), response_type);
        // Loading replaces the whole tree, so nodes returned by an earlier call become invalid.
        // Read or copy what is needed from one reply before asking for the next.
        tree_.load_string(FirstDocument(reply).c_str());
        return tree_.document_element();
    }

    // Copies the codes into strings keyed by UUID, so the result outlives the next load of tree_.
    // A repeated UUID keeps its last code, and looking up a missing one with [] gives an empty
    // string, which equals no expected code.
    std::map<std::string, std::string> FolioStatuses(pugi::xml_node acuse) {
        std::map<std::string, std::string> statuses;
        for (pugi::xml_node folio : acuse.children("Folios"))
            statuses[folio.child_value("UUID")] = folio.child_value("EstatusUUID");
        return statuses;
    }

    // The long form of a status query: a full URL, separators escaped as &amp; and the total
    // padded with zeros. Other tests send the bare form with tt=3248.00, and both must find the
    // same document, so the total has to stay equal in value to the sample's.
    std::string StatusQuery(const std::string& receiver, const std::string& uuid) {
        return "https://verificacfdi.facturaelectronica.sat.gob.mx/"
               "default.aspx?re=EKU9003173C9&amp;rr=" +
               receiver + "&amp;tt=0000003248.000000&amp;id=" + uuid;
    }

    RunningSandbox sandbox_;
    pugi::xml_document tree_;
};

TEST_F(SandboxCancellation, CancelsAtOnceWhenNoAcceptanceIsNeededAndReportsEachFolio) {
    // A document for this generic RFC needs no acceptance, so the request alone cancels it.
    const std::string generic = StampFor("XAXX010101000", "1");
    // Not stamped here, so its folio must come back as 205 without stopping the cancellation of
    // the other one.
    const std::string someone_elses = "6F35D3B5-3651-5370-BC2C-14CDBE384CD7";
    const std::string signed_request =
        SignWithCsd(CancellationDocument(kIssuer, {generic, someone_elses}), kIssuerCsd);

    pugi::xml_node acuse =
        Document(Cancel("CFDI_CANCELACION", signed_request), "ACUSE_CANCELACION");
    EXPECT_STREQ(acuse.name(), "Acuse");
    EXPECT_STREQ(acuse.attribute("RfcEmisor").value(), kIssuer);
    EXPECT_STREQ(acuse.attribute("Fecha").value(), "2024-07-01T12:00:00");
    auto statuses = FolioStatuses(acuse);
    EXPECT_EQ(statuses[generic], "201");
    EXPECT_EQ(statuses[someone_elses], "205");

    // The same signed bytes under the other request type: 202 in place of 201 shows that the first
    // cancellation was remembered and that both types act on the same documents.
    pugi::xml_node again =
        Document(Cancel("CFDI_3_3_CANCELACION", signed_request), "ACUSE_CANCELACION");
    EXPECT_EQ(FolioStatuses(again)[generic], "202");

    pugi::xml_node status =
        Document(Cancel("CFDI_3_3_CANCELACION_CONSULTA_CFDI",
                        "?re=EKU9003173C9&rr=XAXX010101000&tt=3248.00&id=" + generic),
                 "CANCELACION_CONSULTA_CFDI_RESULT");
    EXPECT_STREQ(status.name(), "ConsultaResult");
    EXPECT_STREQ(status.attribute("Estado").value(), "Cancelado");
    EXPECT_STREQ(status.attribute("EsCancelable").value(), "Cancelable sin aceptación");
    EXPECT_STREQ(status.attribute("EstatusCancelacion").value(), "Cancelado sin aceptación");
}

TEST_F(SandboxCancellation, OnlyTheIssuerCanCancel) {
    const std::string uuid = StampFor("XAXX010101000", "1");
    // Validly signed by another taxpayer, naming itself as issuer.
    auto reply = Cancel("CFDI_CANCELACION",
                        SignWithCsd(CancellationDocument(kReceiver, {uuid}), kReceiverCsd));
    // The certificate and the named issuer agree, so the request passes the signature checks and
    // is turned down folio by folio: a normal acuse carrying 203, not a FAIL reply.
    EXPECT_EQ(FolioStatuses(Document(reply, "ACUSE_CANCELACION"))[uuid], "203");
    pugi::xml_node status =
        Document(Cancel("CFDI_3_3_CANCELACION_CONSULTA_CFDI", StatusQuery("XAXX010101000", uuid)),
                 "CANCELACION_CONSULTA_CFDI_RESULT");
    EXPECT_STREQ(status.attribute("Estado").value(), "Vigente");
}

TEST_F(SandboxCancellation, ReceiverAcceptsOrRejectsPendingRequests) {
    // Two documents for one receiver, cancelled by one signed request, leave two pending entries:
    // one to accept and one to reject.
    const std::string accepted = StampFor(kReceiver, "1");
    const std::string rejected = StampFor(kReceiver, "2");
    pugi::xml_node acuse = Document(
        Cancel("CFDI_CANCELACION",
               SignWithCsd(CancellationDocument(kIssuer, {accepted, rejected}), kIssuerCsd)),
        "ACUSE_CANCELACION");
    // Here 201 means only that the request was taken. The query that follows still finds the
    // document Vigente, with its cancellation "En proceso".
    EXPECT_EQ(FolioStatuses(acuse)[accepted], "201");

    pugi::xml_node status =
        Document(Cancel("CFDI_3_3_CANCELACION_CONSULTA_CFDI", StatusQuery(kReceiver, accepted)),
                 "CANCELACION_CONSULTA_CFDI_RESULT");
    EXPECT_STREQ(status.attribute("Estado").value(), "Vigente");
    EXPECT_STREQ(status.attribute("EsCancelable").value(), "Cancelable con aceptación");
    EXPECT_STREQ(status.attribute("EstatusCancelacion").value(), "En proceso");

    pugi::xml_node pending =
        Document(Cancel("CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES", kReceiver),
                 "OBTENER_PETICIONES_PENDIENTES_RESULT");
    EXPECT_STREQ(pending.name(), "AcusePeticionesPendientes");
    // 1100 comes with a list of UUIDs; once nothing is pending the code is 1101 and the list is
    // empty, as the end of this test checks.
    EXPECT_STREQ(pending.attribute("CodEstatus").value(), "1100");
    std::vector<std::string> listed;
    for (pugi::xml_node uuid : pending.children("UUID")) listed.push_back(uuid.child_value());
    EXPECT_EQ(listed.size(), 2u);

    // Each call signs an answer for a single UUID. The returned node lives in tree_, so it is good
    // only until the next answer or query.
    auto answer = [&](const std::string& uuid, bool accept) {
        return Document(
            Cancel("CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA",
                   SignWithCsd(AnswerDocument(kReceiver, {uuid}, accept), kReceiverCsd)),
            "PROCESAR_RESPUESTA_RESULT");
    };
    pugi::xml_node ack = answer(accepted, true);
    EXPECT_STREQ(ack.name(), "AcuseAceptacionRechazo");
    EXPECT_STREQ(ack.child("Folios").child_value("EstatusUUID"), "1000");
    EXPECT_STREQ(answer(rejected, false).child("Folios").child_value("EstatusUUID"), "1000");
    // Answering a settled request again gives 1002, and the status query below confirms that the
    // document stays cancelled.
    EXPECT_STREQ(answer(accepted, true).child("Folios").child_value("EstatusUUID"), "1002");

    status =
        Document(Cancel("CFDI_3_3_CANCELACION_CONSULTA_CFDI", StatusQuery(kReceiver, accepted)),
                 "CANCELACION_CONSULTA_CFDI_RESULT");
    EXPECT_STREQ(status.attribute("Estado").value(), "Cancelado");
    EXPECT_STREQ(status.attribute("EstatusCancelacion").value(), "Cancelado con aceptación");
    status =
        Document(Cancel("CFDI_3_3_CANCELACION_CONSULTA_CFDI", StatusQuery(kReceiver, rejected)),
                 "CANCELACION_CONSULTA_CFDI_RESULT");
    EXPECT_STREQ(status.attribute("Estado").value(), "Vigente");
    EXPECT_STREQ(status.attribute("EstatusCancelacion").value(), "Solicitud rechazada");

    // A rejection settles a request just as an acceptance does, so neither UUID may remain listed.
    pending = Document(Cancel("CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES", kReceiver),
                       "OBTENER_PETICIONES_PENDIENTES_RESULT");
    EXPECT_STREQ(pending.attribute("CodEstatus").value(), "1101");
    EXPECT_FALSE(pending.child("UUID"));
}

TEST_F(SandboxCancellation, OnlyTheReceiverCanAnswer) {
    const std::string uuid = StampFor(kReceiver, "1");
    // Puts a request in place first, so that the 1003 below is about who answers and not about a
    // request that does not exist.
    Cancel("CFDI_CANCELACION", SignWithCsd(CancellationDocument(kIssuer, {uuid}), kIssuerCsd));
    pugi::xml_node ack =
        Document(Cancel("CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA",
                        SignWithCsd(AnswerDocument(kIssuer, {uuid}, true), kIssuerCsd)),
                 "PROCESAR_RESPUESTA_RESULT");
    EXPECT_STREQ(ack.child("Folios").child_value("EstatusUUID"), "1003");
}

TEST_F(SandboxCancellation, StatusOfAnUnknownOrMismatchedDocumentIsNotFound) {
    const std::string uuid = StampFor(kReceiver, "1");
    // Each query breaks one thing: the total is off by 0.01, the receiver is another RFC, or the
    // UUID was never stamped. All are successful replies with the state "No Encontrado".
    const std::string queries[] = {
        "?re=EKU9003173C9&rr=CACX7605101P8&tt=3248.01&id=" + uuid,
        "?re=EKU9003173C9&rr=XAXX010101000&tt=3248.00&id=" + uuid,
        "?re=EKU9003173C9&rr=CACX7605101P8&tt=3248.00&id=6F35D3B5-3651-5370-BC2C-14CDBE384CD7",
    };
    for (const auto& query : queries) {
        SCOPED_TRACE(query);
        pugi::xml_node status = Document(Cancel("CFDI_3_3_CANCELACION_CONSULTA_CFDI", query),
                                         "CANCELACION_CONSULTA_CFDI_RESULT");
        EXPECT_STREQ(status.attribute("Estado").value(), "No Encontrado");
    }
    // Without rr and tt the query cannot be matched at all, which is an error reply, unlike a
    // complete query that finds nothing.
    EXPECT_EQ(
        FirstErrorCode(Cancel("CFDI_3_3_CANCELACION_CONSULTA_CFDI", "?re=EKU9003173C9&id=" + uuid)),
        "SBX207");
}

TEST_F(SandboxCancellation, RefusesDocumentsWhoseSignatureDoesNotHold) {
    const std::string uuid = StampFor("XAXX010101000", "1");
    const std::string good = SignWithCsd(CancellationDocument(kIssuer, {uuid}), kIssuerCsd);
    std::string tampered = good;
    // The 11 characters replaced are Motivo="02" with its quotes, so the length stays the same and
    // only the signed content differs. If the text were not found, replace would throw
    // std::out_of_range and the test would fail.
    tampered.replace(tampered.find("Motivo=\"02\""), 11, "Motivo=\"03\"");
    std::string tampered_signature = good;
    // The opening tag is 16 characters long, so 20 lands on the fifth character after it. Swapping
    // in A or B keeps the text valid base64, so it is the signature that fails and not its
    // decoding.
    const auto value = tampered_signature.find("<SignatureValue>") + 20;
    tampered_signature[value] = tampered_signature[value] == 'A' ? 'B' : 'A';
    // Wrapping: a second, unsigned Folios added after signing.
    std::string wrapped = good;
    wrapped.insert(
        wrapped.find("<Signature"),
        "<Folios><Folio UUID=\"6F35D3B5-3651-5370-BC2C-14CDBE384CD7\" Motivo=\"02\"/></Folios>");

    // One refused request: name labels a failure, type and xml are what is sent, and code is the
    // first error expected in the reply.
    struct Case {
        const char* name;
        std::string type;
        std::string xml;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"content changed after signing", "CFDI_CANCELACION", tampered, "SBX204"},
        {"signature value changed", "CFDI_CANCELACION", tampered_signature, "SBX204"},
        {"unsigned content added", "CFDI_CANCELACION", wrapped, "SBX204"},
        {"signed by someone else's certificate", "CFDI_CANCELACION",
         SignWithCsd(CancellationDocument(kIssuer, {uuid}), kReceiverCsd), "SBX205"},
        {"not signed", "CFDI_CANCELACION", CancellationDocument(kIssuer, {uuid}), "SBX203"},
        {"answer sent as a cancellation", "CFDI_CANCELACION",
         SignWithCsd(AnswerDocument(kReceiver, {uuid}, true), kReceiverCsd), "SBX202"},
        {"not XML", "CFDI_CANCELACION", "<Cancelacion", "SBX201"},
        {"motivo 01 without substitute", "CFDI_CANCELACION",
         SignWithCsd(CancellationDocument(kIssuer, {uuid}, "01"), kIssuerCsd), "SBX206"},
        {"stamping type on the cancellation path", "CFDI_4_0", good, "SBX003"},
        {"pending query without an RFC", "CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES", " ",
         "SBX208"},
    };
    // All cases run against the same stamped UUID in one sandbox, so a case that wrongly went
    // through would show in the status check after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = Cancel(c.type, c.xml);
        EXPECT_EQ(reply.at("ResultType").as_string(), "FAIL");
        EXPECT_EQ(FirstErrorCode(reply), c.code) << reply.serialize();
    }
    // None of them cancelled anything.
    pugi::xml_node status =
        Document(Cancel("CFDI_3_3_CANCELACION_CONSULTA_CFDI", StatusQuery("XAXX010101000", uuid)),
                 "CANCELACION_CONSULTA_CFDI_RESULT");
    EXPECT_STREQ(status.attribute("Estado").value(), "Vigente");
}

// In XML the ampersand must be written escaped, while the RFC compared with the certificate and
// the attribute read back hold the plain character. The UUID is unknown here, as only RfcEmisor is
// checked.
TEST_F(SandboxCancellation, AcceptsAnRfcWithAnAmpersand) {
    auto reply = Cancel(
        "CFDI_CANCELACION",
        SignWithCsd(CancellationDocument("H&E951128469", {"6F35D3B5-3651-5370-BC2C-14CDBE384CD7"}),
                    "H&E951128469_30001000000400002463"));
    pugi::xml_node acuse = Document(reply, "ACUSE_CANCELACION");
    EXPECT_STREQ(acuse.attribute("RfcEmisor").value(), "H&E951128469");
}

}  // namespace
}  // namespace cfdi33::testing
