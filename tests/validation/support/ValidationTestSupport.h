// What the validation tests share: the fixtures of testdata/validation, edits
// of a document by XPath, one validator over the repository's data, and
// matchers over a report.
#ifndef CFDI33_TESTS_VALIDATION_SUPPORT_VALIDATIONTESTSUPPORT_H
#define CFDI33_TESTS_VALIDATION_SUPPORT_VALIDATIONTESTSUPPORT_H

#include "validation/Validator.h"
#include "validation/findings/Finding.h"

#include <gmock/gmock.h>

#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cfdi33::testing {

// A file of testdata/validation/ (or any testdata path relative to
// testdata/, such as "csd/EKU9003173C9_30001000000500003416.cer").
std::string ReadValidationFixture(const std::string& name);
// The full path of a testdata file, for what takes a file name.
std::string TestDataPath(const std::string& name);

// Edits by XPath 1.0 over the document, with the prefixes cfdi
// (http://www.sat.gob.mx/cfd/4), pago20, tfd and xsi bound; each applies to
// every node the path selects and throws std::runtime_error when it selects
// none. `name` may be prefixed with one of those ("xsi:schemaLocation").
std::string WithAttribute(const std::string& xml, const std::string& xpath, const std::string& name,
                          const std::string& value);
std::string WithoutAttribute(const std::string& xml, const std::string& xpath,
                             const std::string& name);
std::string WithoutNode(const std::string& xml, const std::string& xpath);
// `fragment` is well-formed XML using the prefixes above (declared for it),
// one or more elements; appended as the last children.
std::string WithChild(const std::string& xml, const std::string& parent_xpath,
                      const std::string& fragment);

// A time written as the documents write Fecha (central Mexico time).
std::time_t MexicoTime(const std::string& fecha);

// A validator over the repository's data (schemas, catalogs), without a
// registry, built once per test program.
const validation::Validator& TestValidator();
// One over the same data with a registry and a user catalog database.
std::shared_ptr<const validation::Validator> MakeTestValidator(
    std::shared_ptr<const validation::TaxpayerRegistry> registry,
    const std::string& user_catalogs = "");

struct ValidateOptions {
    std::string now = "2024-01-10T12:00:00";  // central Mexico time
    bool check_seal = false;
    const validation::Validator* validator = nullptr;  // null: TestValidator()
    validation::CheckedFor checked_for = validation::CheckedFor::Stamping;
    std::vector<std::shared_ptr<const seal::Certificate>> stamp_certificates{};
};
validation::ValidationReport ValidateForTest(const std::string& xml,
                                             const ValidateOptions& options = {});

// A report's findings in one line each, for failure messages.
std::string Describe(const validation::ValidationReport& report);

MATCHER(NoFindings, "has no finding") {
    *result_listener << Describe(arg);
    return arg.findings.empty();
}

MATCHER_P(HasFinding, code, std::string("has a finding ") + ::testing::PrintToString(code)) {
    *result_listener << Describe(arg);
    for (const auto& finding : arg.findings)
        if (finding.code == code) return true;
    return false;
}

MATCHER_P2(HasFinding, code, attribute,
           std::string("has a finding ") + ::testing::PrintToString(code) + " on " +
               ::testing::PrintToString(attribute)) {
    *result_listener << Describe(arg);
    for (const auto& finding : arg.findings)
        if (finding.code == code && finding.attribute == attribute) return true;
    return false;
}

// The first finding, the one a service would answer, has this code.
MATCHER_P(FirstFindingIs, code, std::string("answers first ") + ::testing::PrintToString(code)) {
    *result_listener << Describe(arg);
    return !arg.findings.empty() && arg.findings.front().code == code;
}

MATCHER_P(IsNotChecked, code,
          std::string("reports ") + ::testing::PrintToString(code) + " as not checked") {
    *result_listener << Describe(arg);
    for (const auto& unchecked : arg.unchecked)
        if (unchecked.code == code) return true;
    return false;
}

}  // namespace cfdi33::testing

namespace cfdi33::validation {
void PrintTo(const ValidationReport& report, std::ostream* out);
}

#endif
