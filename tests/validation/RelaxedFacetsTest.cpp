// rules/structure/relaxed-facets.tsv, the facets the structure schemas leave to the
// rules: each row's example, put where the row says in a valid document,
// passes the schema and is refused by the row's rule, on that attribute.
#include "document/TaxDocument.h"
#include "handles/LibXmlHandles.h"
#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/catalogs/SchemaSet.h"

#include <gtest/gtest.h>
#include <libxml/xmlschemas.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

using ::testing::Not;

// Members stand in the order of the table's columns, because Table() fills them by position. All
// are strings, so a swapped pair would still compile and put values under the wrong names.
struct RelaxedFacet {
    std::string schema, element, attribute, facet, becomes, code, example;
};

// An empty field between two tabs is kept, but one after the last tab is not: "a\t\tb" gives three
// fields, "a\tb\t" gives two. A seven-column row with an empty example therefore counts as six,
// and Table() throws.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

std::vector<RelaxedFacet> Table() {
    std::ifstream in(std::string(CFDI33_SOURCE_DIR) +
                     "/tools/validation/rules/structure/relaxed-facets.tsv");
    std::vector<RelaxedFacet> rows;
    std::string line;
    // Drops the header row. A file that could not be opened also ends up as no rows, which the
    // ASSERT_FALSE on an empty table below catches.
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto f = Fields(line);
        if (f.size() != 7) throw std::runtime_error("not seven fields: " + line);
        rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
    return rows;
}

// The codes of a rule table with the attribute each names.
std::set<std::pair<std::string, std::string>> RuleAttributes(const char* table) {
    std::ifstream in(std::string(CFDI33_SOURCE_DIR) + "/tools/validation/rules/" + table);
    std::set<std::pair<std::string, std::string>> rules;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto f = Fields(line);
        // Column 0 is the code and column 2 the attribute, so a line needs at least three fields
        // before f[2] may be read.
        if (f.size() > 2) rules.emplace(f[0], f[2]);
    }
    return rules;
}

std::string Inserted(std::string xml, const std::string& before, const std::string& fragment) {
    const auto at = xml.find(before);
    // Only the first match is used. Throwing when there is none keeps a changed fixture from
    // passing through without the nodes the tests rely on.
    if (at == std::string::npos) throw std::runtime_error("no " + before);
    return xml.insert(at, fragment);
}

// The invoice with every node the table names: a global-information node, a
// related document, and a third party, a customs entry and a part (with its
// own) in its first concept.
std::string FullInvoice() {
    std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
    // Both nodes come before Emisor in the schema's sequence, global information first; anywhere
    // else the document would be refused with 301.
    xml = Inserted(xml, "<cfdi:Emisor",
                   "<cfdi:InformacionGlobal Periodicidad=\"01\" Meses=\"01\" Año=\"2024\"/>"
                   "<cfdi:CfdiRelacionados TipoRelacion=\"04\"><cfdi:CfdiRelacionado "
                   "UUID=\"5FB2822E-396D-4725-8521-CDC4BDD20CCF\"/></cfdi:CfdiRelacionados>");
    // The closing bracket in the search text keeps it from matching the end tag of cfdi:Conceptos.
    // Inserting before the end tag of the first concept puts the new nodes behind whatever that
    // concept already holds, in the order the schema asks for.
    return Inserted(xml, "</cfdi:Concepto>",
                    "<cfdi:ACuentaTerceros RfcACuentaTerceros=\"JUFA7608212V6\" "
                    "NombreACuentaTerceros=\"ADRIANA JUAREZ FERNANDEZ\" "
                    "RegimenFiscalACuentaTerceros=\"612\" "
                    "DomicilioFiscalACuentaTerceros=\"29133\"/>"
                    "<cfdi:InformacionAduanera NumeroPedimento=\"24  02  0074  4000123\"/>"
                    "<cfdi:Parte ClaveProdServ=\"81112101\" Cantidad=\"1\" "
                    "Descripcion=\"Modulo\"><cfdi:InformacionAduanera "
                    "NumeroPedimento=\"24  02  0074  4000123\"/></cfdi:Parte>");
}

// The payment with withholdings in its first related document and its Pago.
std::string FullPayment() {
    std::string xml = ReadValidationFixture("cfdi40-pago20.xml");
    // Withholdings precede transfers in both groups, so each fragment goes in front of its
    // transfers node. The two searches cannot meet, since the full tag names differ: TrasladosDR
    // for the related document, TrasladosP for the payment.
    xml = Inserted(xml, "<pago20:TrasladosDR>",
                   "<pago20:RetencionesDR><pago20:RetencionDR BaseDR=\"100.00\" "
                   "ImpuestoDR=\"001\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.100000\" "
                   "ImporteDR=\"10.00\"/></pago20:RetencionesDR>");
    return Inserted(xml, "<pago20:TrasladosP>",
                    "<pago20:RetencionesP><pago20:RetencionP ImpuestoP=\"001\" "
                    "ImporteP=\"10.00\"/></pago20:RetencionesP>");
}

// The schema column decides three things for a row: the base document its example goes into, the
// namespace prefix of its path and the rule table its code is looked up in.
bool IsPayments(const RelaxedFacet& row) { return row.schema.find("Pagos20") != std::string::npos; }

// Turns a slash-separated element into a prefixed path. An element A/B becomes /cfdi:A/cfdi:B from
// the document's root, but //pago20:A/pago20:B for payments, because the payments node lies
// deeper, inside the invoice's complement.
std::string XPath(const RelaxedFacet& row) {
    const std::string prefix = IsPayments(row) ? "pago20:" : "cfdi:";
    std::string path = IsPayments(row) ? "/" : "";
    std::istringstream steps(row.element);
    std::string step;
    while (std::getline(steps, step, '/')) path += "/" + prefix + step;
    return path;
}

TEST(RelaxedFacets, TheFullDocumentsPassTheSchema) {
    // The example tests below depend on this: if a base document already failed the schema, a
    // refusal there would say nothing about the example put into it.
    EXPECT_THAT(ValidateForTest(FullInvoice()), Not(HasFinding("301")));
    EXPECT_THAT(ValidateForTest(FullInvoice()), Not(HasFinding("CFDI40194")));
    EXPECT_THAT(ValidateForTest(FullPayment()), Not(HasFinding("301")));
}

TEST(RelaxedFacets, EachNamesARuleOfItsMatrixOnTheSameAttribute) {
    const auto cfdi40 = RuleAttributes("cfdi40-rules.tsv");
    const auto pagos20 = RuleAttributes("pagos20-rules.tsv");
    const auto rows = Table();
    // Without this an empty table would let the loop pass with nothing checked.
    ASSERT_FALSE(rows.empty());
    for (const RelaxedFacet& row : rows) {
        const auto& rules = IsPayments(row) ? pagos20 : cfdi40;
        // Looks up the pair, so a code that exists but names another attribute fails as well.
        EXPECT_EQ(rules.count({row.code, row.attribute}), 1u)
            << row.code << " on " << row.element << "@" << row.attribute;
    }
}

TEST(RelaxedFacets, EachExampleIsAnsweredByItsRule) {
    const std::string invoice = FullInvoice();
    const std::string payment = FullPayment();
    for (const RelaxedFacet& row : Table()) {
        SCOPED_TRACE(row.code + " " + row.element + "@" + row.attribute + "=" + row.example);
        // WithAttribute's result is a separate document for each row, so one example never carries
        // over into the next and the base strings can be reused.
        const auto report = ValidateForTest(WithAttribute(IsPayments(row) ? payment : invoice,
                                                          XPath(row), row.attribute, row.example));
        // No 301 shows that the relaxed schema lets the value through; the next line shows that
        // the rule then refuses it and names the attribute.
        EXPECT_THAT(report, Not(HasFinding("301")));
        EXPECT_THAT(report, HasFinding(row.code, row.attribute));
    }
}

// The authority's own cfdv40.xsd and Pagos20.xsd, as published.
handles::XmlSchemaPtr AuthoritySchemas() {
    const std::string folder = validation::SchemaSet::DefaultFolder();
    // One schema importing both namespaces lets a single validation judge an invoice together with
    // the payments nested in its complement.
    const std::string set =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:import namespace=\"http://www.sat.gob.mx/cfd/4\" "
        "schemaLocation=\"www.sat.gob.mx/sitio_internet/cfd/4/cfdv40.xsd\"/>"
        "<xs:import namespace=\"http://www.sat.gob.mx/Pagos20\" "
        "schemaLocation=\"www.sat.gob.mx/sitio_internet/cfd/Pagos/Pagos20.xsd\"/>"
        "</xs:schema>";
    // No file of this name is needed. It is the base address of the schema in memory, so the
    // relative schemaLocation values above resolve inside the schema folder.
    const std::string url = folder + "/authority-set.xsd";
    handles::XmlDocPtr document(xmlReadMemory(set.data(), static_cast<int>(set.size()), url.c_str(),
                                              "UTF-8", XML_PARSE_NONET));
    // The context reads the document while the schema is compiled, so the document must outlive
    // it. Declaring the document first ensures that, as locals are destroyed in reverse order.
    handles::XmlSchemaParserCtxtPtr parser(xmlSchemaNewDocParserCtxt(document.get()));
    return handles::XmlSchemaPtr(xmlSchemaParse(parser.get()));
}

// Each row is needed: the authority's schema refuses its example, which is
// what answered 301 before the rule could.
TEST(RelaxedFacets, TheAuthoritysSchemaRefusesEachExample) {
    const auto authority = AuthoritySchemas();
    // xmlSchemaParse returns null when the schemas do not compile, and nothing below would mean
    // anything without them.
    ASSERT_TRUE(authority);
    const std::string invoice = FullInvoice();
    const std::string payment = FullPayment();
    for (const RelaxedFacet& row : Table()) {
        SCOPED_TRACE(row.code + " " + row.element + "@" + row.attribute + "=" + row.example);
        const auto document = document::TaxDocument::Parse(WithAttribute(
            IsPayments(row) ? payment : invoice, XPath(row), row.attribute, row.example));
        // A validation context holds the state of one run, so each row gets a new one, while the
        // compiled schema is shared by all rows.
        handles::XmlSchemaValidCtxtPtr context(xmlSchemaNewValidCtxt(authority.get()));
        // Refusals are expected here, so the handler swallows them; without one libxml2 would
        // print each to standard error. The verdict comes from the return value, which is 0 for a
        // valid document.
        xmlSchemaSetValidStructuredErrors(
            context.get(), [](void*, xmlErrorPtr) {}, nullptr);
        EXPECT_NE(xmlSchemaValidateDoc(context.get(), document.Tree()), 0);
    }
}

}  // namespace
}  // namespace cfdi33::testing
