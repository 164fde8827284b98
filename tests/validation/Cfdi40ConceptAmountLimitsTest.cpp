// The limits of a product amount at their edges: a value exactly at a limit
// passes, one unit of the Importe's last decimal beyond fails.
#include "validation/cfdi40/concepts/Cfdi40ConceptAmountLimits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cfdi33::validation {
namespace {

Decimal D(const std::string& text) { return *Decimal::Parse(text); }

struct LimitCase {
    const char* a;
    const char* b;
    const char* importe;
    bool product;  // Cantidad x ValorUnitario, else Base x TasaOCuota
    bool accepted;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.a << " x " << c.b << " -> " << c.importe;
}

class AmountLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AmountLimitsTest, AcceptsExactlyTheRange) {
    const LimitCase& c = GetParam();
    const Decimal importe = D(c.importe);
    const AmountLimits limits = c.product ? ProductLimits(D(c.a), D(c.b), LimitDecimals(importe))
                                          : TaxLimits(D(c.a), D(c.b), LimitDecimals(importe));
    EXPECT_EQ(limits.Contains(importe), c.accepted)
        << c.a << " x " << c.b << " -> " << limits.Describe() << ", Importe " << c.importe;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, AmountLimitsTest,
    ::testing::Values(
        // 1 x 100.00: (0.5 x 99.995) = 49.9975 truncated, (1.5 x 100.005) rounded up.
        LimitCase{"1", "100.00", "49.99", true, true},
        LimitCase{"1", "100.00", "49.98", true, false},
        LimitCase{"1", "100.00", "150.01", true, true},
        LimitCase{"1", "100.00", "150.02", true, false},
        // 2.5 x 10.25: 2.45 x 10.245 = 25.10025, 2.55 x 10.255 = 26.15025.
        LimitCase{"2.5", "10.25", "25.10", true, true},
        LimitCase{"2.5", "10.25", "25.09", true, false},
        LimitCase{"2.5", "10.25", "26.16", true, true},
        LimitCase{"2.5", "10.25", "26.17", true, false},
        // The Importe's own decimals set the limits' decimals: to 3 places the
        // lower limit is 25.100, so 25.099 falls below it.
        LimitCase{"2.5", "10.25", "25.100", true, true},
        LimitCase{"2.5", "10.25", "25.099", true, false},
        // At most 6: 1.45 x 1.23445 = 1.7899525 truncated to 1.789952, not to
        // the 7 decimals written.
        LimitCase{"1.5", "1.2345", "1.7899521", true, true},
        LimitCase{"1.5", "1.2345", "1.7899519", true, false},
        // A tax: 999.995 x 0.16 = 159.9992, (1000.005 - 10^-12) x 0.16 rounded up.
        LimitCase{"1000.00", "0.160000", "159.99", false, true},
        LimitCase{"1000.00", "0.160000", "159.98", false, false},
        LimitCase{"1000.00", "0.160000", "160.01", false, true},
        LimitCase{"1000.00", "0.160000", "160.02", false, false},
        // The rate is taken exactly: an integer Base of 100 gives 15.92 .. 16.08.
        LimitCase{"100", "0.160000", "15.92", false, true},
        LimitCase{"100", "0.160000", "15.91", false, false},
        LimitCase{"100", "0.160000", "16.08", false, true},
        LimitCase{"100", "0.160000", "16.09", false, false}));

TEST(AmountLimitsTest, DescribesTheRangeInTheImportesDecimals) {
    EXPECT_EQ(ProductLimits(D("1"), D("100.00"), 2).Describe(), "between 49.99 and 150.01");
    EXPECT_EQ(TaxLimits(D("1000.00"), D("0.160000"), 2).Describe(), "between 159.99 and 160.01");
}

}  // namespace
}  // namespace cfdi33::validation
