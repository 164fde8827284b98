// The product key rules with a user catalog database: the key must be in
// c_ClaveProdServ, and the complement and transferred taxes the catalog asks
// of it must be there. Without the database the key is checked by its
// pattern and division only (see Cfdi40ProductDivisionTest).
#include "tests/validation/Cfdi40ConceptRuleRun.h"
#include "tests/validation/cases/RuleCases.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace cfdi33::testing {
namespace {

// A catalog database with only c_ClaveProdServ: the base invoice's two keys,
// one that needs a complement and one that needs IEPS transferred.
class ProductCatalog {
public:
    // One file per process: ctest runs each case in a process of its own, all
    // at once, and every one makes the catalog as it registers the cases.
    ProductCatalog()
        : path_(::testing::TempDir() + "cfdi40-products-" + std::to_string(getpid()) + ".sqlite") {
        std::remove(path_.c_str());
        sqlite3* db = nullptr;
        if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            throw std::runtime_error("cannot create " + path_);
        }
        const char* sql =
            "CREATE TABLE cfdi_40_productos_servicios(id text not null, texto text not null, "
            "iva_trasladado int not null, ieps_trasladado int not null, complemento text not "
            "null, vigencia_desde text not null, vigencia_hasta text not null, "
            "estimulo_frontera int not null, similares text not null, PRIMARY KEY(id));"
            "INSERT INTO cfdi_40_productos_servicios VALUES"
            "('81112101','Software',0,0,'','2022-01-01','',0,''),"
            "('80111600','Servicios de personal temporal',1,0,'','2022-01-01','',0,''),"
            "('50211503','Cigarros',1,1,'','2022-01-01','',0,''),"
            "('10101500','Animales vivos de granja',0,0,'Complemento de ganado','2022-01-01','',0,"
            "''),"
            "('43211500','Computadores',0,0,'','2022-01-01','2023-12-31',0,'');";
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error(message);
    }
    ~ProductCatalog() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const ProductCatalog& Products() {
    static const ProductCatalog catalog;
    return catalog;
}

ConceptRuleRun WithProducts() {
    ConceptRuleRun run;
    run.user_catalogs = Products().Path();
    return run;
}

const std::string kConcept1Path = "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]";

std::string WithKey(const std::string& xml, const std::string& key) {
    return WithAttribute(xml, kConcept1, "ClaveProdServ", key);
}

class ProductCatalogRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ProductCatalogRuleTest, RefusesWhatBreaksTheRule) { ExpectRuleCase(GetParam()); }

std::vector<RuleCase> ClaveProdServCases() {
    return {
        RuleCase(
            "KeyNotInCatalog", [](const std::string& x) { return WithKey(x, "01010101"); },
            "CFDI40162", kConcept1Path, "ClaveProdServ",
            "a key of c_ClaveProdServ valid on 2024-01-10", "01010101", {}, WithProducts()),
        RuleCase(
            "KeyNoLongerInForce", [](const std::string& x) { return WithKey(x, "43211500"); },
            "CFDI40162", kConcept1Path, "ClaveProdServ",
            "a key of c_ClaveProdServ valid on 2024-01-10", "43211500", {}, WithProducts()),
        RuleCase(
            "KeyWithoutItsComplement", [](const std::string& x) { return WithKey(x, "10101500"); },
            "CFDI40163", kConcept1Path, "ClaveProdServ", "the complement Complemento de ganado",
            "10101500", {}, WithProducts()),
        RuleCase(
            "KeyWithoutItsIeps", [](const std::string& x) { return WithKey(x, "50211503"); },
            "CFDI40164", kConcept1Path, "ClaveProdServ", "a Traslado of 003 (IEPS)", "50211503", {},
            WithProducts())};
}

INSTANTIATE_TEST_SUITE_P(ClaveProdServ, ProductCatalogRuleTest,
                         ::testing::ValuesIn(ClaveProdServCases()), CaseName);

TEST(ProductCatalogTest, BaseInvoiceKeysPassAndNothingIsLeftUnchecked) {
    const auto report = RunConceptRules(BaseInvoice(), WithProducts());
    EXPECT_TRUE(report.findings.empty()) << report.findings.front().code;
    EXPECT_FALSE(IsUnchecked(report, "CFDI40163"));
    EXPECT_FALSE(IsUnchecked(report, "CFDI40164"));
    EXPECT_TRUE(report.notes.empty());
}

TEST(ProductCatalogTest, WithoutTheDatabaseAnEightDigitKeyPasses) {
    // Eight digits keep the pattern; only the catalog refuses the key.
    const auto without = RunConceptRules(WithKey(BaseInvoice(), "01010101"));
    EXPECT_EQ(FindingWithCode(without, "CFDI40162"), nullptr);
}

TEST(ProductCatalogTest, TaxesAreAskedOnlyOfConceptsThatBreakThemDown) {
    // ObjetoImp 03: subject to tax but not broken down, so no IEPS is asked.
    std::string xml = WithKey(BaseInvoice(), "50211503");
    xml = WithAttribute(xml, kConcept1, "ObjetoImp", "03");
    xml = WithoutNode(xml, kConcept1 + std::string("/cfdi:Impuestos"));
    const auto report = RunConceptRules(xml, WithProducts());
    EXPECT_EQ(FindingWithCode(report, "CFDI40164"), nullptr);
}

TEST(ProductCatalogTest, AnyComplementSatisfiesTheCatalogsAsk) {
    const std::string xml =
        WithChild(WithKey(BaseInvoice(), "10101500"), kConcept1,
                  "<cfdi:ComplementoConcepto><gan:Ganado xmlns:gan=\"http://example.test/ganado\"/>"
                  "</cfdi:ComplementoConcepto>");
    const auto report = RunConceptRules(xml, WithProducts());
    EXPECT_EQ(FindingWithCode(report, "CFDI40163"), nullptr);
}

}  // namespace

std::vector<CodeCase> Cfdi40ProductCatalogCodeCases() {
    std::vector<CodeCase> cases;
    for (CodeCase& code_case :
         ConceptCodeCases("Cfdi40ProductCatalog_ClaveProdServ", ClaveProdServCases()))
        cases.push_back(std::move(code_case));
    return cases;
}

}  // namespace cfdi33::testing
