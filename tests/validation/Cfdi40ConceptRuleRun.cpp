/*
 * Runs the CFDI 4.0 concept checks alone on an XML text and gives tests the means to inspect the
 * resulting report. A rule case edits the base invoice, RunConceptRules parses it, builds a
 * context around a sink and runs the checks, and the report taken from the sink is compared with
 * the finding the case expects. The built-in catalogs and the base invoice are loaded once per
 * process and shared, while a user catalog is loaded anew for each run.
 */
#include "tests/validation/Cfdi40ConceptRuleRun.h"

#include "tests/validation/support/FamilyContext.h"

#include "document/TaxDocument.h"
#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/catalogs/Catalogs.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptChecks.h"
#include "validation/checks/RuleContext.h"
#include "validation/findings/FindingSink.h"
#include "validation/values/Decimal.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace cfdi33::testing {

using validation::Catalogs;

namespace {

const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

const Catalogs& BuiltinCatalogs() {
    static const std::shared_ptr<const Catalogs> catalogs =
        Catalogs::Load(Catalogs::DefaultDatabase(), "");
    return *catalogs;
}

}  // namespace

validation::ValidationReport RunConceptRules(const std::string& xml, const ConceptRuleRun& run) {
    // Owns the user catalogs for the whole run; the context is built from a plain reference, so
    // this pointer must outlive the checks.
    std::shared_ptr<const Catalogs> user;
    if (!run.user_catalogs.empty()) {
        user = Catalogs::Load(Catalogs::DefaultDatabase(), run.user_catalogs);
    }
    const document::TaxDocument document = document::TaxDocument::Parse(xml);
    validation::FindingSink sink;
    // 2024-01-10T12:00:00 central Mexico time.
    validation::RuleContext context =
        FamilyContext(document, user ? *user : BuiltinCatalogs(), run.registry, run.catalog_date,
                      1704909600, sink, xml);
    // The checks return nothing here: their findings gather in the sink, which is why the report
    // can be taken only after this call.
    validation::CheckCfdi40Concepts(context);
    return std::move(sink).TakeReport("CFDI 4.0");
}

// Being a set, the result drops repeats: a code found on three concepts appears once.
std::set<std::string> FindingCodes(const validation::ValidationReport& report) {
    std::set<std::string> codes;
    for (const validation::Finding& finding : report.findings) codes.insert(finding.code);
    return codes;
}

// Returns the first finding with the code, or null. The pointer leads into the report's own list,
// so the report must stay alive and unchanged while it is used; do not pass a temporary report.
const validation::Finding* FindingWithCode(const validation::ValidationReport& report,
                                           const std::string& code) {
    const auto it = std::find_if(report.findings.begin(), report.findings.end(),
                                 [&](const validation::Finding& f) { return f.code == code; });
    return it == report.findings.end() ? nullptr : &*it;
}

// A rule without a finding may have passed or may not have been checked; this tells the two apart.
bool IsUnchecked(const validation::ValidationReport& report, const std::string& code) {
    return std::any_of(report.unchecked.begin(), report.unchecked.end(),
                       [&](const validation::UncheckedRule& r) { return r.code == code; });
}

// Reads from the first node the XPath selects and throws if the XML does not parse, no node
// matches or the attribute is absent, so a wrong path cannot pass for an empty value. The result
// and the context point into the document; declared after it, they are freed before it.
std::string AttributeAt(const std::string& xml, const std::string& xpath, const std::string& name) {
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "fixture.xml", nullptr,
                      XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc) throw std::runtime_error("not well-formed XML");
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
        xmlXPathNewContext(doc.get()), xmlXPathFreeContext);
    // XPath prefixes are resolved here, not by the document's declarations, so a cfdi: path
    // matches only nodes in the 4.0 namespace.
    xmlXPathRegisterNs(context.get(), Xml("cfdi"), Xml("http://www.sat.gob.mx/cfd/4"));
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(Xml(xpath.c_str()), context.get()), xmlXPathFreeObject);
    if (!result || result->nodesetval == nullptr || result->nodesetval->nodeNr == 0) {
        throw std::runtime_error("no node at " + xpath);
    }
    // libxml2 hands over an allocated copy, which is why it is put into a string and then released
    // with xmlFree.
    xmlChar* value = xmlGetNoNsProp(result->nodesetval->nodeTab[0], Xml(name.c_str()));
    if (value == nullptr) throw std::runtime_error("no " + name + " at " + xpath);
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Adds one decimal without changing the value: "100.5" becomes "100.50". A whole number needs the
// point as well, since "100" with a bare zero would become "1000".
std::string WithTrailingZero(const std::string& amount) {
    return amount.find('.') == std::string::npos ? amount + ".0" : amount + "0";
}

// Adds in Decimal rather than double, so no binary rounding shifts an amount tested at its limit.
// Both texts must be ones that Decimal::Parse accepts.
std::string Plus(const std::string& amount, const std::string& delta) {
    return (*validation::Decimal::Parse(amount) + *validation::Decimal::Parse(delta)).ToString();
}

void ExpectRuleCase(const RuleCase& rule_case) {
    const validation::ValidationReport report =
        RunConceptRules(rule_case.edit(BaseInvoice()), rule_case.run);
    const validation::Finding* finding = FindingWithCode(report, rule_case.code);
    // ASSERT leaves the function here, so the lines below can use the pointer.
    ASSERT_NE(finding, nullptr) << rule_case.code << " not found";
    EXPECT_EQ(finding->node, rule_case.node);
    EXPECT_EQ(finding->attribute, rule_case.attribute);
    EXPECT_EQ(finding->expected, rule_case.expected);
    EXPECT_EQ(finding->found, rule_case.found);
    EXPECT_FALSE(finding->message.empty());
    for (const std::string& code : FindingCodes(report)) {
        if (code == rule_case.code) continue;
        // Codes in also are tolerated, not required: a listed code that is missing fails nothing,
        // but an unlisted one does.
        EXPECT_TRUE(rule_case.also.count(code) == 1) << "also found " << code;
    }
}

const std::string& BaseInvoice() {
    static const std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
    return xml;
}

std::vector<CodeCase> ConceptCodeCases(const std::string& table,
                                       const std::vector<RuleCase>& rule_cases) {
    std::vector<CodeCase> cases;
    for (const RuleCase& rule_case : rule_cases) {
        // Nothing runs yet. The lambda copies the whole case, so it can be called after the list
        // passed in is gone. A table "T" with a case "KeyNotInCatalog" gives the name
        // "T_KeyNotInCatalog".
        cases.push_back(CodeCase{table + "_" + rule_case.name, rule_case.code, false, [rule_case] {
                                     return RunConceptRules(rule_case.edit(BaseInvoice()),
                                                            rule_case.run);
                                 }});
    }
    return cases;
}

}  // namespace cfdi33::testing
