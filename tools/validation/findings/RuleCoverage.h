// How far each code of the matrices is checked offline. Every rule family
// declares its codes here; the coverage table in the repository and the
// test that keeps it current are generated from these declarations and the
// rule book, so neither can drift from the code.
#ifndef CFDI33_TOOLS_VALIDATION_RULECOVERAGE_H
#define CFDI33_TOOLS_VALIDATION_RULECOVERAGE_H

#include <string>
#include <vector>

namespace cfdi33::validation {

enum class Coverage {
    Checked,        // decided offline with the shipped data
    Partly,         // some of the condition is checked; `note` says what is not
    NeedsRegistry,  // decided only with a registry of RFCs (--registry)
    NeedsCatalog,   // decided only with a catalog database (--catalogs); by pattern without
    NotOffline      // needs the authority or the provider (confirmation keys, FIX rate, ...)
};

struct RuleCoverage {
    const char* code;
    Coverage coverage;
    const char* note;  // what is missing, or what it needs; may be empty for Checked
};

// Every code of the general checks and both matrices, each exactly once.
std::vector<RuleCoverage> AllRuleCoverage();

// One markdown table row per code, in the provider's order.
std::string CoverageTable();

// docs/validation-coverage.md: a count per matrix and coverage, then the
// table. The build's target cfdi33_validation_coverage_doc writes it; a test
// fails while the committed copy differs.
std::string CoverageDocument();

}  // namespace cfdi33::validation

#endif
