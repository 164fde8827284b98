/*
 * Compares the output of RecordPrinter with exact text, collected in a string stream. The flag
 * given to the constructor chooses between one JSON object per line and readable text, and the
 * last test checks the helpers that build records by turning their result into JSON.
 */
#include "cli/output/RecordPrinter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

// Holds the values that need care in JSON. In the name, the line feed and tab get short escapes,
// byte 1 becomes a u0001 escape, and the accented letter passes through unchanged. The empty list
// must print as [] and not disappear.
const Record kRecord{
    {"file", "a \"b\"\\c.xml"},
    {"count", 3},
    {"rate", 17.5},
    {"ok", false},
    {"name", "Carlos Cortés\n\t\x01"},
    {"errors", std::vector<Record>{{{"code", "301"}, {"message", "bad"}}, {{"code", "302"}}}},
    {"uuids", Value::Strings{"a\"1", "b"}},
    {"none", Value::Strings{}}};

TEST(RecordPrinter, WritesOneJsonObjectPerLine) {
    std::ostringstream out;
    RecordPrinter printer(true, out);
    printer.Print(kRecord, "ignored in JSON mode");
    printer.Print({{"n", nullptr}});
    EXPECT_EQ(out.str(),
              "{\"file\":\"a \\\"b\\\"\\\\c.xml\",\"count\":3,\"rate\":17.5,\"ok\":false,"
              "\"name\":\"Carlos "
              "Cortés\\n\\t\\u0001\",\"errors\":[{\"code\":\"301\",\"message\":\"bad\"},"
              "{\"code\":\"302\"}],\"uuids\":[\"a\\\"1\",\"b\"],\"none\":[]}\n"
              "{\"n\":null}\n");
}

TEST(RecordPrinter, WritesReadableTextOrTheCallersLine) {
    std::ostringstream out;
    RecordPrinter printer(false, out);
    // Without a caller's line the fields are printed, leaving out the kind and the null key. The
    // second call gives a line, which replaces the fields of its record.
    printer.Print({{"kind", "rfc_status"},
                   {"rfc", "EKU9003173C9"},
                   {"ok", true},
                   {"errors", std::vector<Record>{{{"code", "301"}, {"message", "bad"}}}},
                   {"key", nullptr},
                   {"uuids", Value::Strings{"u1", "u2"}}});
    printer.Print(kRecord, "stamped a.xml");
    EXPECT_EQ(out.str(),
              "rfc: EKU9003173C9\n"
              "ok: yes\n"
              "errors:\n"
              "- code: 301\n"
              "  message: bad\n"
              "uuids:\n"
              "- u1\n"
              "- u2\n"
              "stamped a.xml\n");
}

TEST(RecordPrinter, PutsTheKindFirstAndSaysAnEmptyTextIsAbsent) {
    EXPECT_EQ(ToJson(WithKind("rfc_status", {{"rfc", "EKU9003173C9"}, {"sncf", TextOrNull("")}})),
              "{\"kind\":\"rfc_status\",\"rfc\":\"EKU9003173C9\",\"sncf\":null}");
    EXPECT_EQ(ToJson({{"sncf", TextOrNull("NO")}}), "{\"sncf\":\"NO\"}");
}

}  // namespace
}  // namespace cfdi33::testing
