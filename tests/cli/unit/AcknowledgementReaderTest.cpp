/*
 * Feeds small acknowledgement documents to ReadAcknowledgement and compares the JSON text ToJson
 * makes of the record. Comparing whole strings pins the field names, their order and whether a
 * value is text, number, null or list, so a change to any of these shows up here.
 */
#include "cli/documents/AcknowledgementReader.h"
#include "cli/output/RecordPrinter.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

// Each Folios group pairs one UUID with its status, and the pairs must stay together in document
// order. The statuses come out as numbers without quotes, and the Signature element leaves no
// trace in the record.
TEST(AcknowledgementReader, GivesOneItemPerUuidGroup) {
    const Record record = ReadAcknowledgement(
        "<?xml version=\"1.0\"?><Acuse xmlns=\"http://cancelacfd.sat.gob.mx\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Fecha=\"2024-01-31T12:00:00\" "
        "RfcEmisor=\"EKU9003173C9\"><Folios><UUID>A-1</UUID><EstatusUUID>201</EstatusUUID></Folios>"
        "<Folios><UUID>B-2</UUID><EstatusUUID>202</EstatusUUID></Folios>"
        "<Signature "
        "xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature></Acuse>");
    EXPECT_EQ(
        ToJson(record),
        "{\"document\":\"Acuse\",\"date\":\"2024-01-31T12:00:00\",\"issuer_rfc\":\"EKU9003173C9\","
        "\"uuid_results\":[{\"uuid\":\"A-1\",\"uuid_status\":201},{\"uuid\":\"B-2\","
        "\"uuid_status\":202}]}");
}

// Child elements become fields under their mapped names. An element with empty text and a
// self-closed one both give null, and CampoNuevo turns into campo_nuevo.
TEST(AcknowledgementReader, ReadsSimpleChildrenAsFieldsAndReportsBrokenXml) {
    // An empty value is absent (null); a name of no known English key keeps
    // its own words.
    EXPECT_EQ(ToJson(ReadAcknowledgement(
                  "<ConsultaResult><CodigoEstatus>S - ok</CodigoEstatus><Estado>Vigente</Estado>"
                  "<EsCancelable></EsCancelable><EstatusCancelacion/>"
                  "<CampoNuevo>x</CampoNuevo></ConsultaResult>")),
              "{\"document\":\"ConsultaResult\",\"query_status\":\"S - ok\",\"state\":"
              "\"Vigente\",\"cancellable\":null,\"cancellation_status\":null,"
              "\"campo_nuevo\":\"x\"}");
    // Without UUID children the requests field is still there, as an empty list.
    EXPECT_EQ(ToJson(ReadAcknowledgement("<AcusePeticionesPendientes CodEstatus=\"1101\" "
                                         "RfcReceptor=\"CACX7605101P8\"/>")),
              "{\"document\":\"AcusePeticionesPendientes\",\"status_code\":1101,"
              "\"receiver_rfc\":\"CACX7605101P8\",\"requests\":[]}");
    // A UUID element's attributes become fields of its item, ahead of the identifier, which is the
    // element's text.
    EXPECT_EQ(ToJson(ReadAcknowledgement(
                  "<AcusePeticionesPendientes CodEstatus=\"1100\"><UUID RfcEmisor=\"EKU9003173C9\" "
                  "FechaSolicitud=\"2024-01-31T12:00:00\">A-1</UUID></AcusePeticionesPendientes>")),
              "{\"document\":\"AcusePeticionesPendientes\",\"status_code\":1100,\"requests\":"
              "[{\"issuer_rfc\":\"EKU9003173C9\",\"requested_at\":\"2024-01-31T12:00:00\","
              "\"uuid\":\"A-1\"}]}");
    // The element is never closed. The reader must return a record with a null document and an
    // error, not throw; the wording of the error is left open, so only the start and the presence
    // of details are tested.
    const std::string broken = ToJson(ReadAcknowledgement("<Acuse>"));
    EXPECT_EQ(broken.rfind("{\"document\":null,\"error\":\"", 0), 0u) << broken;
    EXPECT_NE(broken.find(",\"details\":["), std::string::npos) << broken;
}

}  // namespace
}  // namespace cfdi33::testing
