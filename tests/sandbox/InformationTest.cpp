#include "tests/sandbox/SandboxFixture.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// Parses literals written in the tests. Unlike HttpResult::Json, it lets the exception of a
// malformed text end the test.
web::json::value Json(const char* text) { return web::json::value::parse(text); }

TEST(SandboxInformation, RegistryStatusComesBackPerRfcInRequestOrder) {
    RunningSandbox sandbox;
    auto reply =
        sandbox
            .Post(
                "/api/Information",
                InformationBody(
                    "RFC", Json(R"({"RFCList":["LAN7008173R5","NOPE010101AAA","H&E951128469"]})")))
            .Json();
    ASSERT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << reply.serialize();
    const auto& list = reply.at("ResultList");
    // Stops the test here on a wrong size, since at(i) below throws past the end of the list.
    ASSERT_EQ(list.size(), 3u);
    // The expected rows stand in request order and are compared index by index. NOPE010101AAA must
    // come back with status 0 rather than be dropped, or the third row would shift into its place.
    const std::pair<const char*, int> expected[] = {
        {"LAN7008173R5", 2}, {"NOPE010101AAA", 0}, {"H&E951128469", 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.at(i).at("ResponseType").as_string(), "RFC");
        const auto& value = list.at(i).at("ResponseValue");
        EXPECT_EQ(value.at("RFC").as_string(), expected[i].first);
        EXPECT_EQ(value.at("EstatusRegistro").as_integer(), expected[i].second);
        EXPECT_TRUE(value.at("SNCF").is_string());
        EXPECT_TRUE(value.at("Subcontratacion").is_string());
    }
    EXPECT_EQ(list.at(2).at("ResponseValue").at("Subcontratacion").as_string(), "Si");
}

TEST(SandboxInformation, ExchangeRateIsTheLatestOnOrBeforeTheDate) {
    RunningSandbox sandbox;
    struct Case {
        const char* body;
        double rate;
    };
    // The date comes in three spellings: plain ISO, with slashes, and ISO with a time of day. MXN
    // is expected at exactly 1.0.
    const Case cases[] = {
        {R"({"Date":"2024-03-05","Moneda":"USD"})", 16.9220},
        {R"({"Date":"2024-07-01","Moneda":"USD"})", 18.2855},
        {R"({"Date":"01/07/2024","Moneda":"EUR"})", 19.5957},
        {R"({"Date":"2024-07-01T09:30:00","Moneda":"MXN"})", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto reply =
            sandbox.Post("/api/Information", InformationBody("EXCHANGE_RATE", Json(c.body))).Json();
        ASSERT_EQ(reply.at("ResultType").as_string(), "SUCCESS");
        const auto& value = reply.at("ResultList").at(0).at("ResponseValue");
        EXPECT_EQ(reply.at("ResultList").at(0).at("ResponseType").as_string(), "EXCHANGE_RATE");
        EXPECT_EQ(value.at("Moneda").as_string(), Json(c.body).at("Moneda").as_string());
        // Allows only a few units in the last place, so a rate rounded to fewer decimals fails.
        EXPECT_DOUBLE_EQ(value.at("Monto").as_double(), c.rate);
    }
}

TEST(SandboxInformation, DateIsTheLocalTimeOfThePostalCodesRegion) {
    // The clock stands at 18:00 UTC, so 12:00 means an offset of -6 hours, 11:00 one of -7 and
    // 13:00 one of -5.
    const std::pair<const char*, const char*> cases[] = {
        {"06600", "2024-07-01T12:00:00"},  // Mexico City
        {"22000", "2024-07-01T11:00:00"},  // Tijuana, daylight saving
        {"77500", "2024-07-01T13:00:00"},  // Cancún
        {"83000", "2024-07-01T11:00:00"},  // Hermosillo
        {"32000", "2024-07-01T12:00:00"},  // Ciudad Juárez, daylight saving
    };
    RunningSandbox sandbox;
    for (const auto& [postal_code, expected] : cases) {
        SCOPED_TRACE(postal_code);
        auto body = web::json::value::object();
        body["CodigoPostal"] = web::json::value::string(postal_code);
        auto reply = sandbox.Post("/api/Information", InformationBody("DATE", body)).Json();
        ASSERT_EQ(reply.at("ResultType").as_string(), "SUCCESS");
        EXPECT_EQ(reply.at("ResultList").at(0).at("ResponseType").as_string(), "DATE");
        EXPECT_EQ(reply.at("ResultList").at(0).at("ResponseValue").as_string(), expected);
    }
    // Tijuana's postal code again, now in winter: 18:00 UTC gives 10:00, an offset of -8 instead
    // of July's -7. The offset therefore has to follow the date and not just the postal code.
    auto winter = TestOptions();
    winter.now = "2024-01-15T18:00:00Z";
    RunningSandbox january(winter);
    auto reply =
        january
            .Post("/api/Information", InformationBody("DATE", Json(R"({"CodigoPostal":"22000"})")))
            .Json();
    EXPECT_EQ(reply.at("ResultList").at(0).at("ResponseValue").as_string(), "2024-01-15T10:00:00");
}

TEST(SandboxInformation, QueriesItCannotAnswerGetFail) {
    RunningSandbox sandbox;
    struct Case {
        const char* data_type;
        const char* body;
        const char* code;
    };
    // A field that is missing or of the wrong type gives SBX002, while a well-formed query with an
    // unusable value gets a code of its own. The last row pairs a postal code that works elsewhere
    // with a lower-case "date", so only the spelling of the data type can cause its SBX301.
    const Case cases[] = {
        {"RFC", R"({"RFCList":[]})", "SBX302"},
        {"RFC", R"({"RFCList":"EKU9003173C9"})", "SBX002"},
        {"EXCHANGE_RATE", R"({"Date":"2024-07-01","Moneda":"XYZ"})", "SBX303"},
        {"EXCHANGE_RATE", R"({"Date":"2000-01-01","Moneda":"USD"})", "SBX303"},
        {"EXCHANGE_RATE", R"({"Date":"yesterday","Moneda":"USD"})", "SBX304"},
        {"EXCHANGE_RATE", R"({"Moneda":"USD"})", "SBX002"},
        {"DATE", R"({"CodigoPostal":"6600"})", "SBX305"},
        {"DATE", R"({"CodigoPostal":"00100"})", "SBX305"},
        {"date", R"({"CodigoPostal":"06600"})", "SBX301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.data_type) + " " + c.body);
        auto reply =
            sandbox.Post("/api/Information", InformationBody(c.data_type, Json(c.body))).Json();
        EXPECT_EQ(reply.at("ResultType").as_string(), "FAIL");
        EXPECT_EQ(FirstErrorCode(reply), c.code);
    }
}

}  // namespace
}  // namespace cfdi33::testing
