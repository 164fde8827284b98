// An amount of a Pago or a related document below zero is what the rule on
// that amount answers ("mayor a cero", "mayor o igual a cero"), through the
// whole validator: the schema leaves the sign to the rule.
#include "tests/validation/Pagos20TestDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::testing::pagos20 {
namespace {

struct NegativeAmount {
    const char* name;
    Edit edit;
    const char* code;
    const char* attribute;
};

void PrintTo(const NegativeAmount& amount, std::ostream* out) { *out << amount.name; }

std::string AmountName(const ::testing::TestParamInfo<NegativeAmount>& amount_info) {
    return amount_info.param.name;
}

class Pagos20NegativeAmount : public ::testing::TestWithParam<NegativeAmount> {};

TEST_P(Pagos20NegativeAmount, IsAnsweredByItsRuleFirst) {
    const NegativeAmount& amount = GetParam();
    const ValidationReport report = ValidateForTest(amount.edit(ReadValidationFixture(kFixture)));
    EXPECT_THAT(report, ::testing::Not(HasFinding("301"))) << Describe(report);
    EXPECT_THAT(report, FirstFindingIs(amount.code)) << Describe(report);
    EXPECT_THAT(report, HasFinding(amount.code, amount.attribute)) << Describe(report);
}

// Each edit keeps the other amounts consistent where it can, so that the
// rule's finding comes first and only arithmetic consequences follow.
INSTANTIATE_TEST_SUITE_P(
    Amounts, Pagos20NegativeAmount,
    ::testing::Values(NegativeAmount{"Monto", Set(kPagoNode, "Monto", "-1.00"), "CRP20218",
                                     "Monto"},
                      NegativeAmount{"ImpSaldoAnt",
                                     All({Set(kFirstNode, "ImpSaldoAnt", "-1.00"),
                                          Set(kFirstNode, "ImpSaldoInsoluto", "0.00")}),
                                     "CRP20239", "ImpSaldoAnt"},
                      NegativeAmount{"ImpPagado",
                                     All({Set(kSecondNode, "ImpPagado", "-1.00"),
                                          Set(kSecondNode, "ImpSaldoInsoluto", "2001.00")}),
                                     "CRP20241", "ImpPagado"},
                      NegativeAmount{"ImpSaldoInsoluto",
                                     All({Set(kSecondNode, "ImpSaldoAnt", "1000.00"),
                                          Set(kSecondNode, "ImpSaldoInsoluto", "-392.00")}),
                                     "CRP20244", "ImpSaldoInsoluto"}),
    AmountName);

}  // namespace
}  // namespace cfdi33::testing::pagos20
