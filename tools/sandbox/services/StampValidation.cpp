#include "sandbox/services/StampValidation.h"

#include "sandbox/wire/ServiceError.h"

#include <vector>

namespace cfdi33::sandbox {
namespace {

// Where the finding is and what was wrong, for the record's detail; the
// code and the message are the authority's.
std::string Detail(const validation::Finding& finding) {
    // Empty parts are left out. Node "Comprobante", attribute "Total", expected "100.00" and found
    // "90.00" give "Comprobante/@Total: expected 100.00, found 90.00".
    std::string text = finding.node;
    if (!finding.attribute.empty()) text += "/@" + finding.attribute;
    if (!finding.expected.empty()) text += ": expected " + finding.expected;
    std::string found = finding.found;
    // An empty value is called absent only when the finding names an attribute; a finding on a
    // node alone gets no "found" part.
    if (found.empty() && !finding.attribute.empty()) found = "absent";
    if (!found.empty()) text += (finding.expected.empty() ? ": found " : ", found ") + found;
    return text;
}

}  // namespace

StampValidation::StampValidation(std::shared_ptr<const validation::Validator> validator,
                                 bool check_seal)
    : validator_(std::move(validator)), check_seal_(check_seal) {}

void StampValidation::Require(const std::string& xml, std::time_t now) const {
    if (!validator_) return;
    validation::ValidationOptions options;
    options.now = now;
    options.check_seal = check_seal_;
    const validation::ValidationReport report = validator_->Validate(xml, options);
    if (report.Passed()) return;
    std::vector<ErrorRecord> records;
    for (const auto& finding : report.findings)
        records.push_back({finding.code, finding.message, Detail(finding)});
    throw RequestRejected(std::move(records));
}

}  // namespace cfdi33::sandbox
