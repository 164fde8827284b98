// The edits every rule test builds its cases with: a wrong edit would make
// a test pass for the wrong reason.
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cfdi33::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Base() { return ReadValidationFixture("cfdi40-ingreso.xml"); }

TEST(ValidatorTestSupport, EditsEveryNodeThePathSelectsAndRefusesAPathThatSelectsNone) {
    const std::string both = WithAttribute(Base(), "//cfdi:Concepto", "ObjetoImp", "01");
    EXPECT_THAT(both, Not(HasSubstr("ObjetoImp=\"02\"")));
    EXPECT_THAT(WithoutAttribute(Base(), "/cfdi:Comprobante", "Descuento"),
                Not(HasSubstr("SubTotal=\"1500.00\" Descuento=")));
    EXPECT_THAT(WithoutNode(Base(), "//cfdi:Retencion"), Not(HasSubstr("cfdi:Retencion ")));
    EXPECT_THROW(WithAttribute(Base(), "/cfdi:Comprobante/cfdi:Nada", "A", "1"),
                 std::runtime_error);
    EXPECT_THROW(WithoutNode(Base(), "//pago20:Pagos"), std::runtime_error);
    EXPECT_THROW(WithChild(Base(), "/Comprobante", "<cfdi:Addenda/>"), std::runtime_error);
}

TEST(ValidatorTestSupport, AppendsFragmentsInTheirNamespaces) {
    const std::string xml =
        WithChild(Base(), "/cfdi:Comprobante",
                  "<cfdi:Complemento><pago20:Pagos Version=\"2.0\"/></cfdi:Complemento>");
    // The appended element is found by its namespace, as the rules read it.
    EXPECT_NO_THROW(WithoutNode(xml, "/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos"));
    const std::string located = WithAttribute(Base(), "/cfdi:Comprobante", "xsi:schemaLocation",
                                              "http://www.sat.gob.mx/cfd/4 x.xsd");
    EXPECT_THAT(located, HasSubstr("xsi:schemaLocation=\"http://www.sat.gob.mx/cfd/4 x.xsd\""));
    EXPECT_EQ(MexicoTime("2024-01-10T12:00:00") - MexicoTime("2024-01-10T10:00:00"), 7200);
}

}  // namespace
}  // namespace cfdi33::testing
