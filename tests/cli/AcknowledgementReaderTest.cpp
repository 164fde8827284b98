/*
 * Hands ReadAcknowledgement small XML texts and compares what ToJson prints for the resulting
 * Record. One expected string thus pins the field names, their order and whether a value is a
 * number or a string. Malformed XML is checked with FindField instead, since only the presence of
 * an error matters there.
 */
#include "AcknowledgementReader.h"
#include "RecordPrinter.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

TEST(AcknowledgementReader, GivesOneItemPerUuidGroup) {
    const Record record = ReadAcknowledgement(
        "<?xml version=\"1.0\"?><Acuse xmlns=\"http://cancelacfd.sat.gob.mx\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Fecha=\"2024-01-31T12:00:00\" "
        "RfcEmisor=\"EKU9003173C9\"><Folios><UUID>A-1</UUID><EstatusUUID>201</EstatusUUID></Folios>"
        "<Folios><UUID>B-2</UUID><EstatusUUID>202</EstatusUUID></Folios>"
        "<Signature "
        "xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature></Acuse>");
    // The namespace declarations and the Signature element leave no trace in the record;
    // EstatusUUID 201 is printed as a number, the UUID A-1 as a string.
    EXPECT_EQ(
        ToJson(record),
        "{\"document\":\"Acuse\",\"fecha\":\"2024-01-31T12:00:00\",\"rfc_emisor\":\"EKU9003173C9\","
        "\"folios\":[{\"uuid\":\"A-1\",\"estatus_uuid\":201},{\"uuid\":\"B-2\",\"estatus_uuid\":"
        "202}]}");
}

TEST(AcknowledgementReader, ReadsSimpleChildrenAsFieldsAndReportsBrokenXml) {
    EXPECT_EQ(
        ToJson(ReadAcknowledgement("<ConsultaResult><CodigoEstatus>S - ok</CodigoEstatus>"
                                   "<Estado>Vigente</Estado></ConsultaResult>")),
        "{\"document\":\"ConsultaResult\",\"codigo_estatus\":\"S - ok\",\"estado\":\"Vigente\"}");
    // Without any UUID element the record still carries uuid, as an empty list.
    EXPECT_EQ(ToJson(ReadAcknowledgement("<AcusePeticionesPendientes CodEstatus=\"1101\" "
                                         "RfcReceptor=\"CACX7605101P8\"/>")),
              "{\"document\":\"AcusePeticionesPendientes\",\"cod_estatus\":1101,"
              "\"rfc_receptor\":\"CACX7605101P8\",\"uuid\":[]}");
    const Record broken = ReadAcknowledgement("<Acuse>");
    // An unclosed element yields a record with an error field.
    ASSERT_NE(FindField(broken, "error"), nullptr);
}

}  // namespace
}  // namespace cfdi33::testing
