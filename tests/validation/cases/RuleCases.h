// Every family's table of one-edit breaks, as the table tests see it: a
// case's name, the code it must raise and how it runs. Each family's table
// is defined beside its detailed test (which checks node, attribute and
// values); the table tests run every case once more for its code and check
// that every code declared checked has at least one.
#ifndef CFDI33_TESTS_VALIDATION_CASES_RULECASES_H
#define CFDI33_TESTS_VALIDATION_CASES_RULECASES_H

#include "validation/findings/Finding.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cfdi33::testing {

struct CodeCase {
    std::string name;  // "Cfdi40Header_FechaPattern": the table's and the case's
    std::string code;
    bool first;  // the code must be the report's first finding
    std::function<validation::ValidationReport()> run;
};

inline void PrintTo(const CodeCase& code_case, std::ostream* out) {
    *out << code_case.code << " " << code_case.name;
}

// cases/GeneralCases.cpp: through the whole validator.
std::vector<CodeCase> GeneralCodeCases();
// Cfdi40HeaderRulesTest.cpp: the header families alone.
std::vector<CodeCase> Cfdi40HeaderCodeCases();
// Cfdi40ConceptRulesTest.cpp, Cfdi40TaxRulesTest.cpp,
// Cfdi40DocumentTaxesRulesTest.cpp, Cfdi40ConceptProductCatalogTest.cpp: the
// concept family alone.
std::vector<CodeCase> Cfdi40ConceptCodeCases();
std::vector<CodeCase> Cfdi40TaxCodeCases();
std::vector<CodeCase> Cfdi40DocumentTaxesCodeCases();
std::vector<CodeCase> Cfdi40ProductCatalogCodeCases();
// Pagos20RulesTest.cpp and Pagos20FormulasTest.cpp: the payment family
// alone.
std::vector<CodeCase> Pagos20CodeCases();
std::vector<CodeCase> Pagos20FormulaCodeCases();

}  // namespace cfdi33::testing

#endif
