#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/PlainJsonReader.h"

#include <cpprest/json.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using CFDI33::Internal::ReadPlainJson;

struct PlainJsonCase {
    const char* scenario;
    std::string text;
    bool taken;  // by the plain reader; otherwise left to the JSON library
};

void PrintTo(const PlainJsonCase& c, std::ostream* out) { *out << c.scenario; }

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class PlainJsonReaderTest : public ::testing::TestWithParam<PlainJsonCase> {};

// What the reader takes reads as the JSON library reads it: the same value,
// the same escape marks on its strings and the same order of names; what it
// does not take, the library reads, or refuses with its own error.
TEST_P(PlainJsonReaderTest, TakesPlainJsonAsTheLibraryReadsIt) {
    const std::optional<web::json::value> plain = ReadPlainJson(GetParam().text);
    ASSERT_EQ(plain.has_value(), GetParam().taken);
    if (!plain) return;
    const web::json::value library = web::json::value::parse(GetParam().text);
    EXPECT_EQ(plain->serialize(), library.serialize());
    EXPECT_TRUE(*plain == library);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PlainJsonReaderTest,
    ::testing::Values(
        PlainJsonCase{
            "StampReply",
            R"({"ResultType":"SUCCESS","ResponseList":[{"ResponseType":"TFD_1_1",)"
            R"("ResponseValue":"<tfd:TimbreFiscalDigital UUID=\"U\" Leyenda=\"a\\b\"/>"}],)"
            R"("LicenseInfo":{"InformacionSaldo":"99"}})",
            true},
        PlainJsonCase{"EveryShortEscapeAndLiteral",
                      "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\", true, false, null, {}, []]", true},
        PlainJsonCase{"SlashEscapeOnlyIsStillMarkedEscaped", R"(["a\/b"])", true},
        PlainJsonCase{"NamesOutOfOrderAndRepeated",
                      R"({"b":"1","a":{"z":null,"y":[]},"b":"2","":""})", true},
        PlainJsonCase{"SpacesTabsAndLineBreaks", " \r\n\t{ \"a\" : [ \"b\" , \"c\" ] }\n", true},
        PlainJsonCase{"Utf8AndLongText", "[\"Peque\xC3\xB1o " + std::string(70, 'x') + "\\\"\"]",
                      true},
        PlainJsonCase{"TopLevelString", R"("text")", true},
        PlainJsonCase{"DeepestNestingTheLibraryTakes", Nested(128), true},
        PlainJsonCase{"Numbers", R"({"InformacionSaldo":100,"x":-1.5e3})", false},
        PlainJsonCase{"UnicodeEscape", R"(["Sello no v\u00e1lido"])", false},
        PlainJsonCase{"Comment", "{/* c */\"a\":\"b\"}", false},
        PlainJsonCase{"OtherWhiteSpace", "\v[\"a\"]", false},
        PlainJsonCase{"ControlCharacterInString", "[\"a\tb\"]", false},
        PlainJsonCase{"EndOfInputByteInString", "[\"a\xFF\"]", false},
        PlainJsonCase{"TooDeep", Nested(129), false},
        PlainJsonCase{"LeftOverText", R"({"a":"b"} x)", false},
        PlainJsonCase{"TrailingComma", R"(["a",])", false},
        PlainJsonCase{"Unterminated", R"({"a":"b)", false}, PlainJsonCase{"Empty", "", false},
        PlainJsonCase{"BadKeyword", "[nul]", false}));

}  // namespace
