// What decides 301 and what the rules decide: a value a matrix rule names
// (a catalog key, a pattern, the decimals, a bound) is answered with that
// rule's code, first, by a one-edit violation of a valid document; a value
// no rule names is still 301; and a structural 301 leaves the values'
// findings in place after it.
#include "document/TaxDocument.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

using ::testing::Not;
using Edit = std::function<std::string(std::string)>;

// Returned by value, so each case edits a string of its own and no edit carries over into the next
// case.
std::string Invoice() { return ReadValidationFixture("cfdi40-ingreso.xml"); }
std::string Payment() { return ReadValidationFixture("cfdi40-pago20.xml"); }

// Only builds the edit; nothing is looked up until the returned function is given a document. The
// capture is by copy because the function is stored in a case table and outlives these arguments.
Edit Set(std::string xpath, std::string attribute, std::string value) {
    return [=](std::string xml) { return WithAttribute(xml, xpath, attribute, value); };
}

// The second edit gets the first one's output, so its path must still match after the first has
// run. Nest calls for more than two edits, as the ResidenciaFiscal case does with four.
Edit Both(Edit first, Edit second) {
    return [=](std::string xml) { return second(first(std::move(xml))); };
}

// Inserted before the first occurrence of `before`, where the schema wants
// the node (WithChild appends, which would be out of order).
Edit InsertBefore(std::string before, std::string fragment) {
    // The document arrives by value, so inserting into it leaves the caller's string alone. The
    // search is on plain text, not on the tree: a marker such as "<cfdi:Emisor" leaves the tag
    // open so that it matches whatever attributes follow.
    return [=](std::string xml) {
        const auto at = xml.find(before);
        // Fails loudly when the marker is absent, naming it; insert at npos would also throw, but
        // without saying which text was looked for.
        if (at == std::string::npos) throw std::runtime_error("no " + before);
        return xml.insert(at, fragment);
    };
}

const char* const kRoot = "/cfdi:Comprobante";
const char* const kReceptor = "/cfdi:Comprobante/cfdi:Receptor";
const char* const kConcept = "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]";
const char* const kPago = "//pago20:Pago";
// In XPath the [1] binds to the step, not to the whole search: it selects each DoctoRelacionado
// that is the first of its own parent.
const char* const kDocument = "//pago20:DoctoRelacionado[1]";

// One row of a table: a valid document, the edit that spoils it and the finding expected. The
// document is held as a function, so filling the table reads no fixture; it is read when the row
// is run.
struct ValueCase {
    const char* name;
    std::string (*document)();
    Edit edit;
    const char* code;       // the first finding's
    const char* attribute;  // where it is
};

TEST(StructureAndValues, AValueARuleNamesIsAnsweredWithThatRulesCodeFirst) {
    // Most rows change one attribute. Two need company: a seven-decimal TipoCambio is set together
    // with Moneda USD, and ResidenciaFiscal MEX is tried on a receiver first turned into a foreign
    // one (generic Rfc XEXX010101000, its own postal code and regime 616), so that the value under
    // test is the first thing refused.
    const std::vector<ValueCase> cases = {
        {"FormaPago out of its catalog", Invoice, Set(kRoot, "FormaPago", "07"), "CFDI40104",
         "FormaPago"},
        {"Moneda out of its catalog", Invoice, Set(kRoot, "Moneda", "ABC"), "CFDI40113", "Moneda"},
        {"TipoCambio with seven decimals", Invoice,
         Both(Set(kRoot, "Moneda", "USD"), Set(kRoot, "TipoCambio", "17.1234567")), "CFDI40117",
         "TipoCambio"},
        {"TipoDeComprobante out of its catalog", Invoice, Set(kRoot, "TipoDeComprobante", "X"),
         "CFDI40121", "TipoDeComprobante"},
        {"Exportacion out of its catalog", Invoice, Set(kRoot, "Exportacion", "05"), "CFDI40123",
         "Exportacion"},
        {"TipoRelacion out of its catalog", Invoice,
         InsertBefore("<cfdi:Emisor",
                      "<cfdi:CfdiRelacionados TipoRelacion=\"99\"><cfdi:CfdiRelacionado "
                      "UUID=\"5FB2822E-396D-4725-8521-CDC4BDD20CCF\"/></cfdi:CfdiRelacionados>"),
         "CFDI40137", "TipoRelacion"},
        {"RegimenFiscal out of its catalog", Invoice,
         Set("/cfdi:Comprobante/cfdi:Emisor", "RegimenFiscal", "600"), "CFDI40140",
         "RegimenFiscal"},
        {"ResidenciaFiscal MEX of a foreign receiver", Invoice,
         Both(Both(Set(kReceptor, "Rfc", "XEXX010101000"),
                   Set(kReceptor, "DomicilioFiscalReceptor", "42501")),
              Both(Set(kReceptor, "RegimenFiscalReceptor", "616"),
                   Set(kReceptor, "ResidenciaFiscal", "MEX"))),
         "CFDI40152", "ResidenciaFiscal"},
        {"RegimenFiscalReceptor out of its catalog", Invoice,
         Set(kReceptor, "RegimenFiscalReceptor", "600"), "CFDI40157", "RegimenFiscalReceptor"},
        {"UsoCFDI out of its catalog", Invoice, Set(kReceptor, "UsoCFDI", "P02"), "CFDI40160",
         "UsoCFDI"},
        {"ClaveUnidad out of its catalog", Invoice, Set(kConcept, "ClaveUnidad", "ZZZZ"),
         "CFDI40165", "ClaveUnidad"},
        {"ObjetoImp out of its catalog", Invoice, Set(kConcept, "ObjetoImp", "09"), "CFDI40170",
         "ObjetoImp"},
        {"ClaveProdServ of seven digits", Invoice, Set(kConcept, "ClaveProdServ", "8111210"),
         "CFDI40162", "ClaveProdServ"},
        {"LugarExpedicion of four digits", Invoice, Set(kRoot, "LugarExpedicion", "4250"),
         "CFDI40126", "LugarExpedicion"},
        {"Fecha with a fraction of a second", Invoice, Set(kRoot, "Fecha", "2024-01-10T10:00:00.5"),
         "CFDI40101", "Fecha"},
        {"SubTotal with seven decimals", Invoice, Set(kRoot, "SubTotal", "1500.0000001"),
         "CFDI40107", "SubTotal"},
        {"a concept's Traslado on a zero Base", Invoice,
         Set("//cfdi:Concepto[1]//cfdi:Traslado", "Base", "0"), "CFDI40174", "Base"},
        {"a concept's TipoFactor out of its catalog", Invoice,
         Set("//cfdi:Concepto[1]//cfdi:Traslado", "TipoFactor", "Tasas"), "CFDI40176",
         "TipoFactor"},
        {"ObjetoImpDR out of its catalog", Payment, Set(kDocument, "ObjetoImpDR", "09"), "CRP20245",
         "ObjetoImpDR"},
        {"ImpuestoDR out of its catalog", Payment,
         Set("//pago20:DoctoRelacionado[1]//pago20:TrasladoDR", "ImpuestoDR", "009"), "CRP20256",
         "ImpuestoDR"},
        {"CtaOrdenante off the pattern of its FormaDePagoP", Payment,
         Set(kPago, "CtaOrdenante", "ABCDEFGHIJ"), "CRP20225", "CtaOrdenante"},
        {"Monto with seven decimals", Payment, Set(kPago, "Monto", "197.8800001"), "CRP20219",
         "Monto"},
        {"ImpPagado with seven decimals", Payment, Set(kDocument, "ImpPagado", "116.0000001"),
         "CRP20242", "ImpPagado"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = ValidateForTest(c.edit(c.document()));
        // Looks through the whole report, not just its first finding: the schema must not refuse
        // the same value a second time next to the rule.
        EXPECT_THAT(report, Not(HasFinding("301")));
        // An ASSERT, since front() on an empty list is undefined. It leaves the test at once, so
        // the rows after a failing one are not run.
        ASSERT_FALSE(report.findings.empty()) << Describe(report);
        // Only the first finding is pinned. One bad value can upset other rules as well, and what
        // they add after it is left open.
        EXPECT_EQ(report.findings.front().code, c.code) << Describe(report);
        EXPECT_EQ(report.findings.front().attribute, c.attribute);
        EXPECT_FALSE(report.findings.front().expected.empty());
    }
}

TEST(StructureAndValues, AValueNoRuleNamesIsStill301) {
    // The kind of defect decides, not just the attribute: SubTotal 1500.0000001 gets CFDI40107 in
    // the test above, while -1500.00 and "mil" get 301 here. Likewise "07" is CFDI40104 in
    // FormaPago but 301 in FormaDePagoP. The attribute column is empty because this test does not
    // read it.
    const std::vector<ValueCase> cases = {
        {"Emisor Rfc off its pattern", Invoice, Set("/cfdi:Comprobante/cfdi:Emisor", "Rfc", "ABC"),
         "301", ""},
        {"a negative SubTotal", Invoice, Set(kRoot, "SubTotal", "-1500.00"), "301", ""},
        {"DomicilioFiscalReceptor of four digits", Invoice,
         Set(kReceptor, "DomicilioFiscalReceptor", "8699"), "301", ""},
        {"a SubTotal that is not a number", Invoice, Set(kRoot, "SubTotal", "mil"), "301", ""},
        {"FormaDePagoP out of its catalog", Payment, Set(kPago, "FormaDePagoP", "07"), "301", ""},
        {"EquivalenciaDR with eleven decimals", Payment,
         Set(kDocument, "EquivalenciaDR", "1.00000000001"), "301", ""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(ValidateForTest(c.edit(c.document())), FirstFindingIs("301"));
    }
}

// The tree the schema refused is still read: 301s first, then what the
// values break, and nothing read from what is not there.
TEST(StructureAndValues, AStructural301LeavesTheValuesFindingsAfterIt) {
    // A known rule violation used as a probe: if the rules were skipped once the schema had
    // refused the tree, CFDI40113 would not appear.
    const Edit bad_currency = Set(kRoot, "Moneda", "ABC");
    // Each row breaks the structure first and plants the probe second, so the probe has to sit on
    // something the first edit leaves standing. With every DoctoRelacionado gone, for example, it
    // goes on the Monto of the Pago.
    const std::vector<ValueCase> cases = {
        {"a required attribute missing", Invoice,
         Both([](std::string xml) { return WithoutAttribute(xml, kReceptor, "UsoCFDI"); },
              bad_currency),
         "CFDI40113", "Moneda"},
        {"a required element missing", Invoice,
         Both([](std::string xml) { return WithoutNode(xml, "/cfdi:Comprobante/cfdi:Emisor"); },
              bad_currency),
         "CFDI40113", "Moneda"},
        {"every concept missing", Invoice,
         Both([](std::string xml) { return WithoutNode(xml, "/cfdi:Comprobante/cfdi:Conceptos"); },
              bad_currency),
         "CFDI40113", "Moneda"},
        {"elements out of order", Invoice,
         Both(
             [](std::string xml) {
                 // Takes the Emisor out and appends an equivalent one as the last child, so that
                 // no element is missing and only the order is wrong.
                 return WithChild(WithoutNode(xml, "/cfdi:Comprobante/cfdi:Emisor"), kRoot,
                                  "<cfdi:Emisor Rfc=\"EKU9003173C9\" Nombre=\"ESCUELA KEMPER "
                                  "URGATE\" RegimenFiscal=\"601\"/>");
             },
             bad_currency),
         "CFDI40113", "Moneda"},
        {"an unknown attribute", Invoice,
         Both(Set(kConcept, "Marca", "ACME"), Set(kConcept, "ClaveUnidad", "ZZZZ")), "CFDI40165",
         "ClaveUnidad"},
        {"a payment without its totals", Payment,
         Both([](std::string xml) { return WithoutNode(xml, "//pago20:Totales"); },
              Set(kDocument, "ObjetoImpDR", "09")),
         "CRP20245", "ObjetoImpDR"},
        {"a payment without its related documents", Payment,
         Both([](std::string xml) { return WithoutNode(xml, "//pago20:DoctoRelacionado"); },
              Set(kPago, "Monto", "197.8800001")),
         "CRP20219", "Monto"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = ValidateForTest(c.edit(c.document()));
        ASSERT_FALSE(report.findings.empty());
        EXPECT_EQ(report.findings.front().code, "301") << Describe(report);
        EXPECT_THAT(report, HasFinding(c.code, c.attribute));
        // The 301s lead; no rule's finding comes between them.
        bool past_structure = false;
        // The flag latches at the first finding that is not a 301. The order 301, 301, CFDI40113
        // passes; 301, CFDI40113, 301 fails at the third.
        for (const auto& finding : report.findings) {
            if (finding.code != "301") past_structure = true;
            EXPECT_FALSE(past_structure && finding.code == "301") << Describe(report);
        }
    }
}

// A missing required attribute is the schema's to answer: the rule of that
// attribute's value does not also refuse an empty value.
TEST(StructureAndValues, AMissingAttributeIsNotAlsoAnEmptyValue) {
    // CFDI40160 is what a UsoCFDI outside its catalog gets in the first test. Here it must appear
    // nowhere in the report, not merely come after the 301.
    const auto report = ValidateForTest(WithoutAttribute(Invoice(), kReceptor, "UsoCFDI"));
    EXPECT_THAT(report, FirstFindingIs("301"));
    EXPECT_THAT(report, Not(HasFinding("CFDI40160")));
}

// A positional path needs no namespace prefixes and tells repeated siblings apart, which a path of
// names alone would not.
struct Removal {
    std::string xpath;      // positional: /*[1]/*[3]
    std::string attribute;  // empty: the element itself
};

// Walks the tree depth first, listing an element, then its attributes, then its children. The node
// must be an element, as its properties are read. Names are copied into strings, so the list does
// not depend on the tree afterwards.
void CollectRemovals(const xmlNode* node, const std::string& xpath, std::vector<Removal>& out) {
    out.push_back({xpath, ""});
    // Attributes with a namespace, such as xsi:schemaLocation, are left out, since a Removal keeps
    // only the local name. Namespace declarations are not met here: libxml2 keeps them in a
    // separate list.
    for (const xmlAttr* a = node->properties; a; a = a->next)
        if (!a->ns) out.push_back({xpath, reinterpret_cast<const char*>(a->name)});
    int position = 0;
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            CollectRemovals(child, xpath + "/*[" + std::to_string(++position) + "]", out);
}

// Every element and every attribute of both documents taken away (or the
// attribute given a value of no type) in turn: the rules read what is left
// without failing, and a required attribute that is missing is the 301's
// alone, not also a rule's empty value.
TEST(StructureAndValues, EveryNodeOrAttributeTakenAwayIsReadWithoutMisreading) {
    for (const std::string& xml : {Invoice(), Payment()}) {
        const auto document = document::TaxDocument::Parse(xml);
        std::vector<Removal> removals;
        CollectRemovals(xmlDocGetRootElement(document.Tree()), "/*[1]", removals);
        for (const Removal& removal : removals) {
            // Without its root there is no document left to validate. The root's attributes are
            // still taken away one by one.
            if (removal.xpath == "/*[1]" && removal.attribute.empty()) continue;
            SCOPED_TRACE(removal.xpath + "@" + removal.attribute);
            // Starts from the untouched text each time. Removals must not pile up: taking out one
            // element shifts the positions of its later siblings, and the collected paths would
            // then name others.
            const std::string edited =
                removal.attribute.empty() ? WithoutNode(xml, removal.xpath)
                                          : WithoutAttribute(xml, removal.xpath, removal.attribute);
            validation::ValidationReport report;
            ASSERT_NO_THROW(report = ValidateForTest(edited));
            // For an element, validating without an exception is all that is asked; the checks
            // below concern attributes.
            if (removal.attribute.empty()) continue;
            // Nor does a value of no data type at all trip a rule.
            ASSERT_NO_THROW(
                ValidateForTest(WithAttribute(xml, removal.xpath, removal.attribute, "#-1e9.x")));
            // For UsoCFDI this reads "'UsoCFDI' is required but missing". The quotes keep a name
            // from matching the end of a longer one. Keep the text in step with the schema's
            // message, as it picks out the 301s compared below. An optional attribute gives no
            // such 301, so nothing is compared for it.
            const std::string missing = "'" + removal.attribute + "' is required but missing";
            for (const auto& structure : report.findings) {
                if (structure.code != "301" || structure.found.find(missing) == std::string::npos)
                    continue;
                // A clash is another code on the same node and attribute with an empty found
                // value. Findings on a namesake attribute of another node, or that quote a value,
                // are allowed.
                for (const auto& finding : report.findings)
                    EXPECT_FALSE(finding.code != "301" && finding.node == structure.node &&
                                 finding.attribute == removal.attribute && finding.found.empty())
                        << Describe(report);
            }
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
