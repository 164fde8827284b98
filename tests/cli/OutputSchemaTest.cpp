/*
 * Hands single JSON records to OutputSchemaFaults and reads the text it returns: an empty string
 * means that the record fits the schema, and anything else that it was refused. The refused
 * records stand in a table beside the name of their fault, and a well-formed record at the end
 * shows that the check does not simply refuse everything.
 */
#include "tests/cli/support/OutputSchema.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// The schema refuses each shape a record must not have; the objects are right
// but for the one fault each.
TEST(OutputSchema, RefusesTheShapesItReplaces) {
    // The records are raw strings, so the \n in the case of several lines stays a JSON escape: the
    // record is still one line, and only its decoded error text has two.
    const struct {
        const char* fault;
        const char* line;
    } cases[] = {
        {"no kind",
         R"({"rfc":"EKU9003173C9","registry_status":1,"sncf":"No","subcontracting":"No"})"},
        {"unknown kind", R"({"kind":"rfc","rfc":"EKU9003173C9"})"},
        {"Spanish key",
         R"({"kind":"exchange_rate","moneda":"USD","date":"2024-01-15","amount":16.922})"},
        {"key not in snake case",
         R"({"kind":"cancel_result","response_type":"ACUSE","refused":0,"document":"Acuse","EstatusUUID":201})"},
        {"empty text for an absent value",
         R"({"kind":"status_result","response_type":"R","refused":0,"document":"ConsultaResult","cancellable":""})"},
        {"error of several lines",
         R"({"kind":"failure","command":"rfc","result":"failed","exit_code":3,"error":"the service answered FAIL\n    [SBX001] bad token","details":[]})"},
        {"error without details",
         R"({"kind":"failure","command":"rfc","result":"failed","exit_code":3,"error":"x"})"},
        {"list of objects for strings",
         R"({"kind":"sign_cancel_result","document":"Cancelacion","output":"c.xml","rfc":"EKU9003173C9","date":"2024-01-15T10:00:00","uuids":[{"uuid":"A"}]})"},
        {"free-text type",
         R"({"kind":"seal_result","file":"a.xml","result":"sealed","type":"CFDI 4.0","certificate_number":"30001000000500003416","output":"b.xml","warnings":[]})"},
        {"a field of another kind",
         R"({"kind":"stamp_result","file":"a.xml","result":"skipped","uuid":"U","output":"o.xml","saldo":"9"})"},
        {"summary without its counts", R"({"kind":"stamp_summary","total":1})"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(OutputSchemaFaults(std::string(c.line) + "\n"), "") << c.fault;
    }
    // This is the Spanish key case with currency in place of moneda and the same values, so the
    // key alone decides between the two.
    EXPECT_EQ(OutputSchemaFaults(
                  R"({"kind":"exchange_rate","currency":"USD","date":"2024-01-15","amount":16.922})"
                  "\n"),
              "");
}

}  // namespace
}  // namespace cfdi33::testing
