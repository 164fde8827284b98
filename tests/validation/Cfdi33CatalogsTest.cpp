// A CFDI 3.3 is judged by the catalogs of 3.3 (catCFDI-v33.xsd, from the
// cfdi_* tables), not by those of 4.0: keys differ between the versions.
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing {
namespace {

using ::testing::Not;

// WithAttribute binds cfdi to the 4.0 namespace; a 3.3 node is found by name.
constexpr const char* kReceptor = "/*[local-name()='Comprobante']/*[local-name()='Receptor']";
constexpr const char* kRoot = "/*[local-name()='Comprobante']";

std::string Cfdi33() { return ReadValidationFixture("cfdi/cfdi33-sealed-EKU9003173C9.xml"); }

TEST(Cfdi33Catalogs, AKeyOf33OnlyPassesTheSchema) {
    // P01 ("Por definir") is the UsoCFDI Pagos 1.0 requires; 4.0 dropped it.
    EXPECT_THAT(ValidateForTest(WithAttribute(Cfdi33(), kReceptor, "UsoCFDI", "P01")),
                Not(HasFinding("301")));
}

TEST(Cfdi33Catalogs, AKeyThe33CatalogLacksIs301) {
    struct Case {
        const char* xpath;
        const char* attribute;
        const char* value;
    };
    for (const Case& c : {
             Case{kReceptor, "UsoCFDI", "S01"},   // 4.0's "Sin efectos fiscales"
             Case{kReceptor, "UsoCFDI", "CP01"},  // 4.0's payroll and payments use
             Case{kRoot, "Moneda", "ABC"},
         }) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
        const auto report = ValidateForTest(WithAttribute(Cfdi33(), c.xpath, c.attribute, c.value));
        EXPECT_THAT(report, FirstFindingIs("301"));
        ASSERT_FALSE(report.findings.empty());
        EXPECT_THAT(report.findings.front().found, ::testing::HasSubstr(c.attribute));
    }
}

}  // namespace
}  // namespace cfdi33::testing
