// The schemas as shipped and the catalog schema generated from the catalog
// database, through the validator's first step (301) and directly.
#include "document/TaxDocument.h"
#include "handles/LibXmlHandles.h"
#include "tests/support/LoopbackServer.h"
#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/catalogs/SchemaSet.h"

#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace cfdi33::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Base() { return ReadValidationFixture("cfdi40-ingreso.xml"); }

// Checks that the first finding is 301 and returns it, without checking how many follow. The
// reference points into the report, so the caller must keep the report in a variable while using
// it. EXPECT_THAT does not stop the test, so an empty report gets a static blank finding instead
// of a call to front() on nothing.
const validation::Finding& Only301(const validation::ValidationReport& report) {
    EXPECT_THAT(report, FirstFindingIs("301"));
    static const validation::Finding none;
    return report.findings.empty() ? none : report.findings.front();
}

TEST(Schema, TheBaseInvoiceAndTheAuthoritysSamplesAreValid) {
    EXPECT_THAT(ValidateForTest(Base()), Not(HasFinding("301")));
    // The samples cover CFDI 4.0 and 3.3, sealed and stamped, and a stamp standing alone as the
    // root. Only 301 is ruled out; findings from later rules do not matter here.
    for (const char* sample :
         {"cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml", "cfdi/cfdi40-stamped-EKU9003173C9.xml",
          "public-cfdi/cfdi40-real-stamped.xml", "cfdi/cfdi33-sealed-EKU9003173C9.xml",
          "public-cfdi/cfdi33-real-stamped.xml", "cfdi/tfd11-standalone.xml"})
        EXPECT_THAT(ValidateForTest(ReadValidationFixture(sample)), Not(HasFinding("301")))
            << sample;
}

TEST(Schema, AMisplacedElementIsRefusedWhereItIs) {
    const auto report =
        ValidateForTest(WithChild(Base(), "/cfdi:Comprobante/cfdi:Emisor", "<cfdi:Receptor/>"));
    const auto& finding = Only301(report);
    EXPECT_EQ(finding.message, "XML mal formado");
    // The node reported is the Emisor that holds the stray child, not the Receptor put into it.
    EXPECT_EQ(finding.node, "/cfdi:Comprobante/cfdi:Emisor");
    EXPECT_THAT(finding.found, HasSubstr("Element content is not allowed"));

    // Order matters: Emisor after Receptor.
    const std::string swapped =
        WithChild(WithoutNode(Base(), "/cfdi:Comprobante/cfdi:Emisor"), "/cfdi:Comprobante",
                  "<cfdi:Emisor Rfc=\"EKU9003173C9\" Nombre=\"ESCUELA KEMPER URGATE\" "
                  "RegimenFiscal=\"601\"/>");
    // Taking Emisor out and adding it again as a child of the root puts it behind its siblings.
    // Its attributes are acceptable, so its position alone causes the refusal.
    EXPECT_THAT(ValidateForTest(swapped), FirstFindingIs("301"));
}

TEST(Schema, ComplementsAreValidatedByTheirOwnSchemaAndAnUnknownOneIsRefused) {
    const auto unknown = ValidateForTest(
        WithChild(Base(), "/cfdi:Comprobante",
                  "<cfdi:Complemento><x:Otro xmlns:x=\"urn:example:otro\"/></cfdi:Complemento>"));
    EXPECT_EQ(Only301(unknown).node, "/cfdi:Comprobante/cfdi:Complemento/x:Otro");
    // A strict wildcard accepts an element from another namespace only if a loaded schema declares
    // it, and none declares urn:example:otro.
    EXPECT_THAT(Only301(unknown).found, HasSubstr("strict wildcard"));

    // A Pagos 2.0 complement without its Totales fails Pagos20.xsd itself.
    const auto payment = ValidateForTest(
        WithChild(Base(), "/cfdi:Comprobante",
                  "<cfdi:Complemento><pago20:Pagos Version=\"2.0\"/></cfdi:Complemento>"));
    // Here the element is declared, so the wildcard lets it in and the complaint comes from its
    // own content: the required Totales is absent.
    EXPECT_EQ(Only301(payment).node, "/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos");
    EXPECT_THAT(Only301(payment).found, HasSubstr("Totales"));
}

// The authority's complements whose schemas are not shipped, and whatever
// the Addenda holds, are set aside with a note rather than refused.
TEST(Schema, UnshippedAuthorityComplementsAndTheAddendaAreSetAsideWithANote) {
    using ::testing::Contains;
    // This stands in the same place as x:Otro in the test above, but its namespace is one of the
    // authority's, which makes the outcome a note and not a 301.
    const auto local_taxes =
        ValidateForTest(WithChild(Base(), "/cfdi:Comprobante",
                                  "<cfdi:Complemento><implocal:ImpuestosLocales "
                                  "xmlns:implocal=\"http://www.sat.gob.mx/implocal\" "
                                  "version=\"1.0\" TotaldeRetenciones=\"0.00\" "
                                  "TotaldeTraslados=\"0.00\"/></cfdi:Complemento>"));
    EXPECT_THAT(local_taxes, Not(HasFinding("301")));
    EXPECT_THAT(local_taxes.notes, Contains(HasSubstr("ImpuestosLocales")));

    // A foreign namespace of the kind refused inside Complemento is accepted here, because the
    // Addenda's content is not judged at all.
    const auto addenda = ValidateForTest(
        WithChild(Base(), "/cfdi:Comprobante",
                  "<cfdi:Addenda><x:Pedido xmlns:x=\"urn:example:retail\"/></cfdi:Addenda>"));
    EXPECT_THAT(addenda, Not(HasFinding("301")));
    EXPECT_THAT(addenda.notes, Contains(HasSubstr("Addenda")));

    // In a concept's complement too; the rest of the document is still judged.
    const auto concept_complement = ValidateForTest(
        WithAttribute(WithChild(Base(), "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]",
                                "<cfdi:ComplementoConcepto><iedu:instEducativas "
                                "xmlns:iedu=\"http://www.sat.gob.mx/iedu\"/>"
                                "</cfdi:ComplementoConcepto>"),
                      "/cfdi:Comprobante", "Desconocido", "1"));
    EXPECT_THAT(concept_complement, FirstFindingIs("301"));
    // The one finding comes from the unknown attribute on the root. It shows both that
    // instEducativas added no error of its own and that setting it aside did not end the check of
    // the rest.
    EXPECT_EQ(concept_complement.findings.size(), 1u);
    EXPECT_THAT(concept_complement.notes, Contains(HasSubstr("instEducativas")));
}

// catCFDI.xsd is written from the catalog database: every catalog an
// enumeration of its keys, postal codes and product keys as patterns. The
// authority's cfdv40.xsd, installed as it is for users to read, imports it;
// the validator's structure copy leaves these values to the rules.
TEST(Schema, TheGeneratedCatalogSchemaHoldsTheCatalogsKeys) {
    const std::string cfdv40 =
        validation::SchemaSet::DefaultFolder() + "/www.sat.gob.mx/sitio_internet/cfd/4/cfdv40.xsd";
    // Goes to libxml2 directly, since ValidateForTest would use the structure copy, which lets
    // these values pass. Compiling from a path also gives the imports their base folder.
    handles::XmlSchemaParserCtxtPtr parser(xmlSchemaNewParserCtxt(cfdv40.c_str()));
    handles::XmlSchemaPtr authority(xmlSchemaParse(parser.get()));
    ASSERT_TRUE(authority) << cfdv40;
    struct Case {
        const char* xpath;
        const char* attribute;
        const char* value;
        bool valid;
    };
    // Accepted keys stand beside near misses. For LugarExpedicion 99999 passes, while 4250 is a
    // digit short and 4250A ends in a letter. ClaveProdServ needs its leading zero: 01010101
    // passes and 1010101 does not.
    for (const Case& c : {
             Case{"/cfdi:Comprobante", "Moneda", "USD", true},
             Case{"/cfdi:Comprobante", "Moneda", "XXY", false},
             Case{"/cfdi:Comprobante", "FormaPago", "99", true},
             Case{"/cfdi:Comprobante", "FormaPago", "32", false},
             Case{"/cfdi:Comprobante", "LugarExpedicion", "99999", true},
             Case{"/cfdi:Comprobante", "LugarExpedicion", "4250", false},
             Case{"/cfdi:Comprobante", "LugarExpedicion", "4250A", false},
             Case{"/cfdi:Comprobante/cfdi:Emisor", "RegimenFiscal", "626", true},
             Case{"/cfdi:Comprobante/cfdi:Emisor", "RegimenFiscal", "600", false},
             Case{"/cfdi:Comprobante/cfdi:Receptor", "UsoCFDI", "S01", true},
             Case{"/cfdi:Comprobante/cfdi:Receptor", "UsoCFDI", "P02", false},
             Case{"/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]", "ClaveProdServ", "01010101",
                  true},
             Case{"/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]", "ClaveProdServ", "1010101",
                  false},
             Case{"/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]", "ClaveUnidad", "H87", true},
             Case{"/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]", "ClaveUnidad", "ZZZZ",
                  false},
             Case{"/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]", "ObjetoImp", "09", false},
         }) {
        // Only one attribute differs from the base invoice, so the verdict rests on that value.
        const auto document =
            document::TaxDocument::Parse(WithAttribute(Base(), c.xpath, c.attribute, c.value));
        handles::XmlSchemaValidCtxtPtr context(xmlSchemaNewValidCtxt(authority.get()));
        xmlSchemaSetValidStructuredErrors(
            context.get(), [](void*, xmlErrorPtr) {}, nullptr);
        // Compares the outcome with the expectation in both directions: a key wrongly refused
        // fails just like a wrong value let through.
        EXPECT_EQ(xmlSchemaValidateDoc(context.get(), document.Tree()) == 0, c.valid)
            << c.attribute << "=" << c.value;
    }
}

// c_Estado's one user is Nómina's ClaveEntFed: payroll of 2017 to mid-2023
// writes Mexico City as DIF, which only the Nómina table still has.
TEST(Schema, TheCatalogSchemaKeepsMexicoCitysFormerKey) {
    for (const char* file : {"catCFDI.xsd", "catCFDI-v33.xsd"}) {
        const std::string path = validation::SchemaSet::DefaultFolder() +
                                 "/www.sat.gob.mx/sitio_internet/cfd/catalogos/" + file;
        // Read as a plain XML document and not compiled, because the question is which keys the
        // type lists, not whether some document passes.
        handles::XmlDocPtr schema(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET));
        ASSERT_TRUE(schema) << path;
        handles::XmlXPathContextPtr xpath(xmlXPathNewContext(schema.get()));
        // XPath does not take prefixes from the document it searches, so without this the xs:
        // names in the query could not be resolved.
        xmlXPathRegisterNs(xpath.get(), reinterpret_cast<const xmlChar*>("xs"),
                           reinterpret_cast<const xmlChar*>("http://www.w3.org/2001/XMLSchema"));
        for (const char* key : {"DIF", "CMX", "JAL"}) {
            const std::string query =
                std::string("//xs:simpleType[@name='c_Estado']//xs:enumeration[@value='") + key +
                "']";
            handles::XmlXPathObjectPtr found(xmlXPathEvalExpression(
                reinterpret_cast<const xmlChar*>(query.c_str()), xpath.get()));
            ASSERT_TRUE(found && found->nodesetval) << file << " " << key;
            // Exactly one: zero would mean the key was lost, two that it was written twice, as
            // could happen when keys from several tables are brought together.
            EXPECT_EQ(found->nodesetval->nodeNr, 1) << file << " " << key;
        }
    }
}

// A schema location on the network is never fetched: not while compiling
// (an import of the folder's schemas) nor while validating (the document's
// xsi:schemaLocation).
TEST(Schema, NothingIsFetchedFromTheNetwork) {
    // The server stands in for the network and answers every request with the real catalog schema.
    // If the import were fetched, loading would succeed and the EXPECT_THROW below would fail, so
    // the refusal cannot be put down to a bad reply.
    LoopbackServer server;
    ScriptedReply catalog;
    catalog.content_type = "application/xml";
    std::ifstream shipped(validation::SchemaSet::DefaultFolder() +
                          "/www.sat.gob.mx/sitio_internet/cfd/catalogos/Pagos/catPagos.xsd");
    std::ostringstream text;
    text << shipped.rdbuf();
    catalog.body = text.str();
    server.SetDefault(catalog);

    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folder.
    // Clearing it first matters because fs::copy fails on files that already exist, such as those
    // left by an interrupted run.
    const fs::path folder =
        fs::temp_directory_path() / ("cfdi33-schemas-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(validation::SchemaSet::DefaultFolder(), folder, fs::copy_options::recursive);
    const fs::path pagos = folder / "www.sat.gob.mx/sitio_internet/cfd/Pagos/Pagos20-structure.xsd";
    std::ifstream in(pagos);
    std::ostringstream schema;
    schema << in.rdbuf();
    // Closed before the same path is opened again for writing.
    in.close();
    std::string edited = schema.str();
    const std::string local = "schemaLocation=\"../catalogos/Pagos/catPagos.xsd\"";
    // Guards the replace below, which would throw for a position that was not found, and shows
    // plainly that the import's text has changed.
    ASSERT_NE(edited.find(local), std::string::npos);
    edited.replace(edited.find(local), local.size(),
                   "schemaLocation=\"" + server.BaseUrl() + "/catPagos.xsd\"");
    // The stream is a temporary that closes at the end of this statement, so the edited schema is
    // fully on disk before Load reads it.
    std::ofstream(pagos, std::ios::trunc) << edited;

    EXPECT_THROW(validation::SchemaSet::Load(folder.string()), std::runtime_error);
    fs::remove_all(folder);

    // The second half of the test uses the ordinary shipped schemas; only the document points to
    // the server, through its schema location hint.
    const std::string remote =
        WithAttribute(Base(), "/cfdi:Comprobante", "xsi:schemaLocation",
                      "http://www.sat.gob.mx/cfd/4 " + server.BaseUrl() + "/cfdv40.xsd");
    EXPECT_THAT(ValidateForTest(remote), Not(HasFinding("301")));
    // Counted last, so that it covers both the loading of the edited folder and the validation.
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(Schema, AMissingSchemaIsNamedWhenTheSetLoads) {
    // Written as a try block because the message matters too: it must name the file that could not
    // be read. The ADD_FAILURE line is reached only if Load succeeds.
    try {
        validation::SchemaSet::Load("/nonexistent/xsd");
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("cfdv40-structure.xsd"));
    }
}

TEST(Schema, KindsWithoutAShippedSchemaAreSaidSo) {
    const auto schemas = validation::SchemaSet::Load(validation::SchemaSet::DefaultFolder());
    EXPECT_TRUE(schemas->Covers(document::DocumentKind::Cfdi40));
    EXPECT_TRUE(schemas->Covers(document::DocumentKind::Cfdi33));
    EXPECT_TRUE(schemas->Covers(document::DocumentKind::Retenciones20));
    // An uncovered kind is not an error: the document below gets no 301, but a note saying that no
    // schema was applied.
    EXPECT_FALSE(schemas->Covers(document::DocumentKind::Retenciones10));
    const auto report =
        ValidateForTest(ReadValidationFixture("public-cfdi/retenciones10-sealed.xml"));
    EXPECT_THAT(report, Not(HasFinding("301")));
    ASSERT_FALSE(report.notes.empty());
    EXPECT_THAT(report.notes.front(), HasSubstr("no schema"));
}

// One compiled set, many documents at once, each with its own context.
TEST(Schema, ValidatesOnManyThreadsAtOnce) {
    // The compiled set is loaded once and only read by the threads; each thread parses its own
    // documents.
    const auto schemas = validation::SchemaSet::Load(validation::SchemaSet::DefaultFolder());
    const std::string valid = Base();
    const std::string invalid = WithAttribute(Base(), "/cfdi:Comprobante", "Desconocido", "1");
    std::vector<std::thread> threads;
    // One counter for each thread. The vector is sized before the threads start and never resized,
    // and each thread writes only its own element, so no lock is needed. GoogleTest checks are
    // left to the main thread.
    std::vector<int> wrong(8, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // Neighbouring threads start on opposite documents: thread 0 begins with the valid
                // one, thread 1 with the invalid one, and both alternate from there. State leaking
                // between validations would show as a wrong verdict.
                const bool expect_valid = (i + t) % 2 == 0;
                const auto document = document::TaxDocument::Parse(expect_valid ? valid : invalid);
                const auto errors = schemas->Validate(document.Kind(), document.Tree());
                if (errors.empty() != expect_valid) ++wrong[t];
            }
        });
    // All threads must be joined before the counters are read, and before the locals they hold by
    // reference go away.
    for (auto& thread : threads) thread.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace cfdi33::testing
