// Without the product catalog, a ClaveProdServ outside every division the
// filling guide publishes (and not 01010101) is refused; any key of a
// division passes, down to a class (the guide lets a key stop there).
#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/findings/RuleBook.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing {
namespace {

// WithProductKey swaps the key of the first concept and validates the whole invoice, so whatever
// is found comes from that one edit. Refused keys have their finding compared field by field, and
// accepted keys must leave no finding. A key inside a Parte goes through the same division test
// but is reported under a code of its own.
constexpr const char* kInvoice = "cfdi40-ingreso.xml";
constexpr const char* kFirstConcept = "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]";

validation::ValidationReport WithProductKey(const char* key) {
    return ValidateForTest(
        WithAttribute(ReadValidationFixture(kInvoice), kFirstConcept, "ClaveProdServ", key));
}

TEST(Cfdi40ProductDivision, AKeyOutsideEveryDivisionIsRefused) {
    // The first two digits are the division. 09, 16, 61 and 96 lie just outside 10-15, 60 and
    // 90-95, and 01010102 shows that 01010101 is matched whole and not as a division 01.
    for (const char* key :
         {"99999999", "96101500", "61101500", "16101500", "00000000", "01010102", "09101500"}) {
        SCOPED_TRACE(key);
        const validation::ValidationReport report = WithProductKey(key);
        // Fatal, because front() below needs a finding.
        ASSERT_THAT(report, FirstFindingIs("CFDI40162"));
        const validation::Finding& first = report.findings.front();
        EXPECT_EQ(first.node, kFirstConcept);
        EXPECT_EQ(first.attribute, "ClaveProdServ");
        EXPECT_EQ(first.expected,
                  "8 digits of a c_ClaveProdServ division (10-15, 20-27, 30-32, 39-56, 60, 64, "
                  "70-73, 76-78, 80-86, 90-95) or 01010101");
        EXPECT_EQ(first.found, key);
        EXPECT_EQ(first.message, validation::RuleFor("CFDI40162").message);
        EXPECT_EQ(report.findings.size(), 1u) << Describe(report);
    }
}

TEST(Cfdi40ProductDivision, AnyKeyOfADivisionPasses) {
    // Includes the edges of ranges: 10 and 15, 39 and 56, and 95, as well as the single divisions
    // 60 and 64.
    for (const char* key : {"01010101", "10101500", "15111510", "39121011", "56101500", "60101000",
                            "64101600", "84111506", "95121500"}) {
        SCOPED_TRACE(key);
        EXPECT_THAT(WithProductKey(key), NoFindings());
    }
}

TEST(Cfdi40ProductDivision, APartsKeyIsJudgedAlike) {
    const std::string xml =
        WithChild(ReadValidationFixture(kInvoice), kFirstConcept,
                  "<cfdi:Parte ClaveProdServ=\"99999999\" Cantidad=\"1\" Descripcion=\"Pieza\"/>");
    const validation::ValidationReport report = ValidateForTest(xml);
    EXPECT_THAT(report, HasFinding("CFDI40196", "ClaveProdServ"));
    // The concept's own key is untouched, so its code must stay away.
    EXPECT_THAT(report, ::testing::Not(HasFinding("CFDI40162")));
}

}  // namespace
}  // namespace cfdi33::testing
