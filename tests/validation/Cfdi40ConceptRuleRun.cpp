#include "Cfdi40ConceptRuleRun.h"

#include "Catalogs.h"
#include "FindingSink.h"
#include "RuleContext.h"
#include "RuleFamilies.h"
#include "TaxDocument.h"

#include <algorithm>
#include <memory>

namespace cfdi33::testing {

using validation::Catalogs;

namespace {

const Catalogs& BuiltinCatalogs() {
    static const std::shared_ptr<const Catalogs> catalogs =
        Catalogs::Load(Catalogs::DefaultDatabase(), "");
    return *catalogs;
}

}  // namespace

validation::ValidationReport RunConceptRules(const std::string& xml, const ConceptRuleRun& run) {
    std::shared_ptr<const Catalogs> user;
    if (!run.user_catalogs.empty()) {
        user = Catalogs::Load(Catalogs::DefaultDatabase(), run.user_catalogs);
    }
    const document::TaxDocument document = document::TaxDocument::Parse(xml);
    validation::FindingSink sink;
    // 2024-01-10T12:00:00 central Mexico time.
    validation::RuleContext context{document,     user ? *user : BuiltinCatalogs(),
                                    run.registry, run.catalog_date,
                                    1704909600,   sink};
    validation::CheckCfdi40Concepts(context);
    return std::move(sink).TakeReport("CFDI 4.0");
}

std::set<std::string> FindingCodes(const validation::ValidationReport& report) {
    std::set<std::string> codes;
    for (const validation::Finding& finding : report.findings) codes.insert(finding.code);
    return codes;
}

const validation::Finding* FindingWithCode(const validation::ValidationReport& report,
                                           const std::string& code) {
    const auto it = std::find_if(report.findings.begin(), report.findings.end(),
                                 [&](const validation::Finding& f) { return f.code == code; });
    return it == report.findings.end() ? nullptr : &*it;
}

bool IsUnchecked(const validation::ValidationReport& report, const std::string& code) {
    return std::any_of(report.unchecked.begin(), report.unchecked.end(),
                       [&](const validation::UncheckedRule& r) { return r.code == code; });
}

}  // namespace cfdi33::testing
