/*
 * Runs whole documents through the validator and checks the report that comes back: the findings
 * with their codes and order, the kind of document, and the notes on what was checked less fully.
 * The documents are fixtures, edits of fixtures or strings built in place, and ValidateOptions
 * sets the clock, the seal check or a validator of the test's own. Tests that read a finding by
 * its position first assert how many there are, because indexing past the end of the list is
 * undefined.
 */
#include "tests/validation/support/ScratchDatabase.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace cfdi33::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Base() { return ReadValidationFixture("cfdi40-ingreso.xml"); }

TEST(Validator, TheBaseInvoicePassesEveryRule) {
    const auto report = ValidateForTest(Base());
    EXPECT_THAT(report, NoFindings());
    EXPECT_TRUE(report.Passed());
    EXPECT_EQ(report.kind, "CFDI 4.0");
    EXPECT_THAT(report.notes, Contains(HasSubstr("c_CodigoPostal checked by its pattern only")));
    EXPECT_THAT(report.notes,
                Contains(HasSubstr("c_ClaveProdServ checked by its pattern and division only")));
}

// What the document model refuses is a malformed document to a provider:
// one finding, 301, with the reason in `found`, and nothing else checked.
TEST(Validator, HostileOrUnreadableInputIsRefusedSafelyAs301) {
    // Expanded, lol3 would be ten times lol2, itself ten times the three letters of lol: only 300
    // characters. Size is therefore not what this case tests; the refusal has to name the DOCTYPE.
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" "
        "Version=\"4.0\">&lol3;</cfdi:Comprobante>";
    const std::string external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE c [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\" "
        "Serie=\"&x;\"/>";
    // Well formed, with 10,000 opening tags matched by 10,000 closing ones, so the nesting itself
    // is what has to be refused.
    std::string deep =
        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\">";
    for (int i = 0; i < 10000; ++i) deep += "<a>";
    for (int i = 0; i < 10000; ++i) deep += "</a>";
    deep += "</cfdi:Comprobante>";
    std::string huge = Base();
    // The comment goes just inside the closing root tag, found from the end, so the document stays
    // well formed and only its size, 41,943,040 bytes more than the base, sets it apart.
    huge.insert(huge.rfind("</cfdi:Comprobante>"),
                "<!--" + std::string(40u * 1024 * 1024, 'x') + "-->");
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a/>";

    struct Case {
        const char* name;
        // A pointer, so that the table does not copy the 40 MiB document. The strings must be
        // named locals that outlive the loop, which is why even the empty one has a variable.
        const std::string* xml;
        const char* reason;
    };
    const std::string empty;
    const std::string truncated = Base().substr(0, 500);
    const std::string unknown_root = "<factura xmlns=\"urn:example\"/>";
    for (const Case& c :
         {Case{"entity expansion", &laughs, "DOCTYPE"},
          Case{"external entity", &external, "DOCTYPE"}, Case{"deep nesting", &deep, ""},
          Case{"40 MiB", &huge, ""}, Case{"another encoding", &latin1, ""},
          Case{"empty", &empty, ""}, Case{"truncated", &truncated, ""},
          Case{"unknown root", &unknown_root, ""}}) {
        const auto report = ValidateForTest(*c.xml);
        // A failure here leaves the whole test, not just this case, and so keeps front() off an
        // empty list.
        ASSERT_EQ(report.findings.size(), 1u) << c.name << "\n" << Describe(report);
        const auto& finding = report.findings.front();
        EXPECT_EQ(finding.code, "301") << c.name;
        EXPECT_EQ(finding.message, "XML mal formado") << c.name;
        EXPECT_FALSE(finding.found.empty()) << c.name;
        // An empty reason is a substring of any text, so those cases pass here whatever is said;
        // the check above that found is not empty is what still holds them to giving a reason.
        EXPECT_THAT(finding.found, HasSubstr(c.reason)) << c.name;
        EXPECT_TRUE(report.unchecked.empty()) << c.name;
    }
}

// The structure first: with a schema error no later check speaks, even one
// that would fail (an earlier stamp, a Fecha out of the window).
TEST(Validator, AnswersTheStructureFirstAsAProviderDoes) {
    const std::string stamped = ReadValidationFixture("cfdi/cfdi40-stamped-EKU9003173C9.xml");
    const auto report =
        ValidateForTest(WithAttribute(stamped, "/cfdi:Comprobante", "Desconocido", "1"),
                        ValidateOptions{"2025-02-19T09:00:00"});
    ASSERT_EQ(report.findings.size(), 2u) << Describe(report);
    EXPECT_EQ(report.findings.front().code, "301");
    EXPECT_EQ(report.findings.front().node, "/cfdi:Comprobante");
    EXPECT_THAT(report.findings.front().found, HasSubstr("Desconocido"));
    EXPECT_EQ(report.findings[1].code, "307");

    // Valid, it gets the general checks in their order: 307 before 401.
    const auto valid = ValidateForTest(stamped, ValidateOptions{"2024-01-10T12:00:00"});
    ASSERT_GE(valid.findings.size(), 2u) << Describe(valid);
    EXPECT_EQ(valid.findings[0].code, "307");
    EXPECT_EQ(valid.findings[1].code, "401");
}

// An invoice the authority stamped in production breaks no rule of the
// schema, the seal and certificate checks or the matrix: the only refusal is
// its own stamp. A rule that refuses it refuses what the authority accepts.
TEST(Validator, AnInvoiceStampedInProductionBreaksOnlyTheRuleAgainstAnEarlierStamp) {
    ValidateOptions options;
    // Some 49 minutes after Fecha, so that the date window adds no finding of its own to the one
    // expected.
    options.now = "2025-01-24T11:00:00";  // its Fecha is 2025-01-24T10:10:41
    options.check_seal = true;
    const auto report =
        ValidateForTest(ReadValidationFixture("public-cfdi/cfdi40-real-stamped.xml"), options);
    ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
    EXPECT_EQ(report.findings.front().code, "307");
}

TEST(Validator, RetencionesGetTheirSchemaAndANoteThatTheirMatrixIsNotChecked) {
    struct Case {
        const char* file;
        const char* kind;
    };
    for (const Case& c : {Case{"public-cfdi/retenciones10-sealed.xml", "Retenciones 1.0"},
                          Case{"public-cfdi/retenciones20-sealed.xml", "Retenciones 2.0"}}) {
        const auto report = ValidateForTest(ReadValidationFixture(c.file));
        EXPECT_THAT(report, NoFindings()) << c.file;
        EXPECT_EQ(report.kind, c.kind);
        EXPECT_THAT(report.notes, Contains(HasSubstr("matrix is not checked"))) << c.file;
    }
    // A CFDI 3.3 gets its schema before its general checks.
    const auto broken =
        ValidateForTest(WithAttribute(ReadValidationFixture("cfdi/cfdi33-sealed-EKU9003173C9.xml"),
                                      "/*", "TipoDeComprobante", "X"));
    EXPECT_THAT(broken, FirstFindingIs("301"));
}

TEST(Validator,
     WithAUserCatalogDatabaseTheCatalogsOfPostalCodesAndProductKeysAreNoLongerPatternsOnly) {
    // Declared before the validator that is given its path, so it is destroyed after it and the
    // file is there for as long as the validator lives.
    const ScratchDatabase user(
        "CREATE TABLE cfdi_40_codigos_postales(id text, vigencia_desde text, vigencia_hasta text);"
        "INSERT INTO cfdi_40_codigos_postales VALUES('42501', '2022-01-01', '');"
        "CREATE TABLE cfdi_40_productos_servicios(id text, vigencia_desde text, vigencia_hasta "
        "text);"
        "INSERT INTO cfdi_40_productos_servicios VALUES('81112101', '2022-01-01', '');");
    const auto validator = MakeTestValidator(nullptr, user.Path());
    ValidateOptions options;
    // The options take a raw pointer; the validator stays owned by the local above and must
    // outlive the call.
    options.validator = validator.get();
    const auto report = ValidateForTest(Base(), options);
    // The shared beginning of both notes the base invoice gets in the first test, \"by its pattern
    // only\" and \"by its pattern and division only\", so one matcher rules out either.
    EXPECT_THAT(report.notes, Not(Contains(HasSubstr("checked by its pattern"))));
}

// Built once, used from many threads: the same answers as on one.
TEST(Validator, ValidatesFromManyThreadsAtOnce) {
    const std::string valid = Base();
    const std::string stamped = ReadValidationFixture("cfdi/cfdi40-stamped-EKU9003173C9.xml");
    const auto expected_stamped = ValidateForTest(stamped);
    // One counter per thread, sized before any thread starts: each thread writes only its own
    // element, so no lock is needed and the vector never reallocates under them.
    std::vector<int> wrong(6, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                // The parity of i + t alternates the two documents and staggers the threads:
                // thread 0 starts with the stamped one, thread 1 with the valid one. Each thread
                // runs both five times, 60 validations in all.
                const auto report = ValidateForTest((i + t) % 2 ? valid : stamped);
                const size_t expected = (i + t) % 2 ? 0 : expected_stamped.findings.size();
                if (report.findings.size() != expected) ++wrong[t];
            }
        });
    // The counters are read only after every thread is joined; a std::thread destroyed while still
    // joinable would end the program.
    for (auto& thread : threads) thread.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace cfdi33::testing
