// Which entries of the matrix list a document is checked against, from the
// shipped fixtures: the general checks and CFDI 4.0 for a CFDI 4.0, Pagos 2.0
// only for one that carries its complement, none for other kinds.
#include "validation/MatrixList.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> ApplyingTo(const std::string& xml) {
    const document::TaxDocument document = document::TaxDocument::Parse(xml);
    std::vector<std::string> names;
    for (const validation::MatrixEntry& matrix : validation::Matrices())
        if (validation::AppliesTo(matrix, document)) names.emplace_back(matrix.name);
    return names;
}

TEST(MatrixList, AppliesEachMatrixToTheDocumentsItNames) {
    EXPECT_THAT(ApplyingTo(ReadValidationFixture("cfdi40-ingreso.xml")),
                ElementsAre("general", "CFDI 4.0"));
    EXPECT_THAT(ApplyingTo(ReadValidationFixture("cfdi40-pago20.xml")),
                ElementsAre("general", "CFDI 4.0", "Pagos 2.0"));
    // The complement, not the type, decides: an invoice carrying it is
    // refused by the complement's own rules.
    EXPECT_THAT(ApplyingTo(WithAttribute(ReadValidationFixture("cfdi40-pago20.xml"),
                                         "/cfdi:Comprobante", "TipoDeComprobante", "I")),
                ElementsAre("general", "CFDI 4.0", "Pagos 2.0"));
    EXPECT_THAT(ApplyingTo(ReadValidationFixture("cfdi/tfd11-standalone.xml")), IsEmpty());
}

TEST(MatrixList, AKindWithoutAMatrixOfItsOwnIsSaidToGetTheSchemaOnly) {
    const auto report = ValidateForTest(ReadValidationFixture("cfdi/tfd11-standalone.xml"));
    EXPECT_THAT(report.notes, ::testing::Contains(::testing::HasSubstr("matrix is not checked")));
    const auto invoice = ValidateForTest(ReadValidationFixture("cfdi40-ingreso.xml"));
    EXPECT_THAT(invoice.notes,
                ::testing::Not(::testing::Contains(::testing::HasSubstr("matrix is not checked"))));
}

}  // namespace
}  // namespace cfdi33::testing
