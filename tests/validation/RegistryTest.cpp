/*
 * Feeds registry text to TaxpayerRegistry::Parse and checks the entries that Find then returns.
 * The text comes first from the sandbox's own CSV file and then from strings written here for the
 * optional columns and for lines that must be refused. Find answers with a pointer, null when the
 * RFC is not listed, so the tests assert on it before reading fields. Parse receives the source's
 * name beside the text, which lets its error messages say where a bad line stands.
 */
#include "validation/catalogs/TaxpayerRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cfdi33::validation {
namespace {

TEST(TaxpayerRegistry, ReadsTheSandboxFileAsItIs) {
    std::ifstream in(std::string(CFDI33_SOURCE_DIR) + "/tools/sandbox/data/rfc-registry.csv");
    // Stops here when the file cannot be opened; otherwise the text would be empty and the failure
    // would show up later as a missing issuer.
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    const auto registry = TaxpayerRegistry::Parse(text.str(), "rfc-registry.csv");
    const TaxpayerEntry* issuer = registry.Find("EKU9003173C9");
    ASSERT_NE(issuer, nullptr);
    EXPECT_EQ(issuer->estatus_registro, 1);
    // The optional columns, which the sandbox's validation consults.
    EXPECT_EQ(issuer->postal_code, "42501");
    EXPECT_EQ(issuer->regimes, (std::vector<std::string>{"601"}));
    EXPECT_EQ(issuer->name, "ESCUELA KEMPER URGATE");
    // An ampersand is a legal character in an RFC. This row also leaves the name out, so the
    // optional must be unset rather than hold an empty string.
    ASSERT_NE(registry.Find("H&E951128469"), nullptr);
    EXPECT_FALSE(registry.Find("H&E951128469")->name);
    EXPECT_EQ(registry.Find("H&E951128469")->subcontratacion, "Si");
    EXPECT_EQ(registry.Find("LAN7008173R5")->estatus_registro, 2);
    EXPECT_EQ(registry.Find("AAA010101AAA"), nullptr);
}

TEST(TaxpayerRegistry, ReadsTheOptionalColumnsWithCommasInTheName) {
    // The name is the last column, so commas after the sixth belong to it: "ESCUELA KEMPER URGATE,
    // S.A. DE C.V." stays whole, and the carriage return is dropped. The second row shows that
    // spaces around fields are trimmed.
    const auto registry = TaxpayerRegistry::Parse(
        "# RFC,EstatusRegistro,SNCF,Subcontratacion,CodigoPostal,Regimenes,Nombre\n"
        "\n"
        "EKU9003173C9,1,No,No,42501,601|603,ESCUELA KEMPER URGATE, S.A. DE C.V.\r\n"
        "  URE180429TM6 , 1 , No , No , 86991\n"
        "XIQB891116QE4,1,No,No,,612\n",
        "test");
    const TaxpayerEntry* issuer = registry.Find("EKU9003173C9");
    ASSERT_NE(issuer, nullptr);
    EXPECT_EQ(issuer->postal_code, "42501");
    EXPECT_EQ(issuer->regimes, (std::vector<std::string>{"601", "603"}));
    EXPECT_EQ(issuer->name, "ESCUELA KEMPER URGATE, S.A. DE C.V.");
    const TaxpayerEntry* receiver = registry.Find("URE180429TM6");
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->postal_code, "86991");
    // The row ends at the postal code, so the regimes are unset, not an empty list.
    EXPECT_FALSE(receiver->regimes);
    const TaxpayerEntry* person = registry.Find("XIQB891116QE4");
    ASSERT_NE(person, nullptr);
    EXPECT_FALSE(person->postal_code);  // empty is unknown
    EXPECT_EQ(person->regimes, (std::vector<std::string>{"612"}));
    EXPECT_FALSE(person->name);
}

TEST(TaxpayerRegistry, RefusesAMalformedLineNamingSourceAndLine) {
    struct Case {
        const char* line;
        const char* why;
    };
    for (const Case& c :
         {Case{"EKU9003173C9,1,No", "at least 4"}, Case{"EKU9003173C9,3,No,No", "EstatusRegistro"},
          Case{"EKU9003173C9,x,No,No", "EstatusRegistro"},
          Case{"EKU9003173C9,1,Yes,No", "Si nor No"}, Case{"EKU,1,No,No", "not an RFC"},
          Case{"EKU9003173C9,1,No,No,4250", "postal code"},
          Case{"EKU9003173C9,1,No,No,42501,601|60A", "regime"}}) {
        const std::string text = std::string("# header\n") + c.line + "\n";
        try {
            TaxpayerRegistry::Parse(text, "registry.csv");
            // Reached only when Parse did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.line << " was taken";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("registry.csv line 2"), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
    // Each of these lines is valid alone; it is the repeated RFC that is refused.
    EXPECT_THROW(TaxpayerRegistry::Parse("EKU9003173C9,1,No,No\nEKU9003173C9,2,No,No\n", "twice"),
                 std::runtime_error);
}

}  // namespace
}  // namespace cfdi33::validation
