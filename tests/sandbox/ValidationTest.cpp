// The sandbox checks each document as a stamping service does before it
// stamps it: a refusal is a FAIL reply whose ErrorMessages carry the
// authority's codes and messages, the first finding first, and is not
// charged.
#include "tests/sandbox/SandboxFixture.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace cfdi33::testing {
namespace {

std::string Replaced(std::string xml, const std::string& from, const std::string& to) {
    const auto at = xml.find(from);
    if (at == std::string::npos) throw std::runtime_error("fixture lacks " + from);
    return xml.replace(at, from.size(), to);
}

// The validation fixture, dated `fecha`, changed by `edit`, sealed with its
// issuer's test CSD.
std::string Invoice(const std::string& fecha, const std::string& from = {},
                    const std::string& to = {}) {
    std::string xml = Replaced(ReadFile(FixturePath("validation/cfdi40-ingreso.xml")),
                               "Fecha=\"2024-01-10T10:00:00\"", "Fecha=\"" + fecha + "\"");
    if (!from.empty()) xml = Replaced(xml, from, to);
    return SealWithIssuerCsd(xml);
}

// Four days before the sandbox's clock: outside the 72 hours.
constexpr const char* kTooOld = "2024-06-27T11:00:00";

TEST(SandboxValidation, AValidDocumentIsStamped) {
    RunningSandbox sandbox;
    const auto reply =
        sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", Invoice(kFechaInWindow))).Json();
    EXPECT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << reply.serialize();
    EXPECT_FALSE(FirstDocument(reply).empty());
}

TEST(SandboxValidation, RefusalsCarryTheAuthoritysCodesFirstFindingFirst) {
    RunningSandbox sandbox;
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> codes;  // the first ones of ErrorMessages, in order
        const char* detail;              // in the first record's Detail
    };
    const Case cases[] = {
        {"Fecha outside the 72 hours", Invoice(kTooOld), {"401"}, "/cfdi:Comprobante/@Fecha"},
        {"off the schema",
         Invoice(kFechaInWindow, " Serie=\"A\"", " Serie=\"A\" Color=\"red\""),
         {"301"},
         "attribute 'Color'"},  // the schema's own words
        {"SubTotal not the concepts' sum",
         Invoice(kFechaInWindow, "SubTotal=\"1500.00\"", "SubTotal=\"1500.01\""),
         {"CFDI40108"},
         "/@SubTotal"},
        {"both: the date first, as a provider checks",
         Invoice(kTooOld, "SubTotal=\"1500.00\"", "SubTotal=\"1500.01\""),
         {"401", "CFDI40108"},
         "/@Fecha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", c.xml)).Json();
        EXPECT_EQ(reply.at("ResultType").as_string(), "FAIL") << reply.serialize();
        const auto& records = reply.at("ErrorMessages").as_array();
        ASSERT_GE(records.size(), c.codes.size()) << reply.serialize();
        for (size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(records.at(i).at("Code").as_string(), c.codes[i]) << reply.serialize();
        const auto& first = records.at(0);
        EXPECT_FALSE(first.at("Message").as_string().empty());
        EXPECT_NE(first.at("Detail").as_string().find(c.detail), std::string::npos)
            << first.serialize();
        // Refused documents are not charged.
        EXPECT_EQ(reply.at("LicenseInfo").at("InformacionSaldo").as_string(), "1000");
    }
}

TEST(SandboxValidation, TheRegistryOfTheInformationServiceIsTheOneConsulted) {
    // A registry without the issuer: 402, an issuer the registry does not list.
    const std::string path = ::testing::TempDir() + "/registry-without-eku.csv";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << "URE180429TM6,1,No,No,86991,601,UNIVERSIDAD ROBOTICA ESPAÑOLA\n";
    }
    auto options = TestOptions();
    options.rfc_file = path;
    RunningSandbox sandbox(options);
    const auto reply =
        sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", Invoice(kFechaInWindow))).Json();
    EXPECT_EQ(reply.at("ResultType").as_string(), "FAIL") << reply.serialize();
    EXPECT_EQ(FirstErrorCode(reply), "402") << reply.serialize();
    const auto rfc =
        sandbox
            .Post(
                "/api/Information",
                InformationBody("RFC", web::json::value::parse(R"({"RFCList": ["EKU9003173C9"]})")))
            .Json();
    EXPECT_NE(rfc.serialize().find("\"EstatusRegistro\":0"), std::string::npos) << rfc.serialize();
}

TEST(SandboxValidation, NoValidateStampsWhatTheRulesWouldRefuse) {
    int exit_code = -1;
    const char* argv[] = {"cfdi33-sandbox", "--no-validate"};
    const auto parsed = sandbox::ParseCommandLine(2, const_cast<char**>(argv), exit_code);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->validate);
    EXPECT_TRUE(TestOptions().validate);

    auto options = TestOptions();
    options.validate = false;
    RunningSandbox sandbox(options);
    const auto reply =
        sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", Invoice(kTooOld))).Json();
    EXPECT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << reply.serialize();
}

}  // namespace
}  // namespace cfdi33::testing
