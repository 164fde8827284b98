/*
 * Checks the table of rules and the sink that collects findings against it. AllRules gives the
 * rows in one fixed order and RuleFor finds a row by its code. The sink depends on both: a refusal
 * under a code without a row throws, and a finding carries its row's message. When the report is
 * taken, the findings are sorted by the order of the rows, so moving a row changes what a report
 * shows first.
 */
#include "findings/FindingSink.h"
#include "findings/RuleBook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cfdi33::validation {
namespace {

using ::testing::ElementsAre;

// Filters without sorting, so the result keeps the table's order, which the tests below compare.
std::vector<std::string> CodesOf(Matrix matrix) {
    std::vector<std::string> codes;
    for (const RuleRow& rule : AllRules())
        if (rule.matrix == matrix) codes.push_back(rule.code);
    return codes;
}

TEST(RuleBook, HoldsEveryCodeInTheOrderAProviderChecks) {
    EXPECT_THAT(CodesOf(Matrix::General), ElementsAre("301", "302", "303", "304", "305", "306",
                                                      "307", "308", "401", "402", "403"));
    const auto cfdi40 = CodesOf(Matrix::Cfdi40);
    // An ASSERT, as the fixed positions below would read past the end of a shorter list.
    ASSERT_EQ(cfdi40.size(), 129u);
    EXPECT_EQ(cfdi40.front(), "CFDI40101");
    // The order is neither numeric nor alphabetical: CFDI140223 to CFDI140228 hold positions 122
    // to 127, between CFDI40222 at 121 and CFDI40999 at 128.
    EXPECT_EQ(cfdi40[121], "CFDI40222");
    EXPECT_EQ(cfdi40[122], "CFDI140223");
    EXPECT_EQ(cfdi40[127], "CFDI140228");
    EXPECT_EQ(cfdi40.back(), "CFDI40999");
    const auto pagos = CodesOf(Matrix::Pagos20);
    ASSERT_EQ(pagos.size(), 103u);
    EXPECT_EQ(pagos.front(), "CRP20101");
    EXPECT_EQ(pagos.back(), "CRP20999");

    // General, then CFDI 4.0, then Pagos 2.0, each row's order its position.
    const auto& rules = AllRules();
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].order, i);
        if (i == 0) continue;
        // Compares the enumerators as numbers, so the matrices have to be declared in the order in
        // which they are checked.
        EXPECT_LE(static_cast<int>(rules[i - 1].matrix), static_cast<int>(rules[i].matrix));
    }
}

// The messages are the authority's, byte for byte as the tables hold them.
TEST(RuleBook, MessagesAreTheTablesWordForWord) {
    for (const char* table : {"cfdi40-rules.tsv", "pagos20-rules.tsv"}) {
        std::ifstream in(std::string(CFDI33_SOURCE_DIR) + "/tools/validation/rules/" + table);
        ASSERT_TRUE(in) << table;
        std::string line;
        // Drops the column titles, which would otherwise be looked up as a rule.
        std::getline(in, line);
        size_t rows = 0;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string code, node, attribute, condition, message;
            std::getline(fields, code, '\t');
            std::getline(fields, node, '\t');
            std::getline(fields, attribute, '\t');
            // The condition is read only to get past it to the message; nothing is compared with
            // it.
            std::getline(fields, condition, '\t');
            std::getline(fields, message, '\t');
            // A table row whose code the rule book lacks throws here and fails the test.
            const RuleRow& rule = RuleFor(code);
            EXPECT_EQ(rule.message, message) << code;
            EXPECT_EQ(rule.node, node) << code;
            EXPECT_EQ(rule.attribute, attribute) << code;
            ++rows;
        }
        // Without this an empty or cut-off table would pass, as the loop would have compared
        // little or nothing.
        EXPECT_GT(rows, 100u) << table;
    }
    EXPECT_EQ(RuleFor("301").message, "XML mal formado");
    EXPECT_EQ(RuleFor("305").message,
              "La fecha de emisión no está dentro de la vigencia del CSD del Emisor");
    EXPECT_EQ(RuleFor("403").message, "La fecha de emisión no es posterior al 01 de enero de 2012");
}

TEST(RuleBook, AnUnknownCodeIsAProgrammingError) {
    EXPECT_THROW(RuleFor("CFDI40000"), std::logic_error);
    EXPECT_THROW(RuleFor(""), std::logic_error);
    FindingSink sink;
    // The code is one digit short. The throw comes from Refuse itself, so the mistake shows where
    // the rule is written and not later, when the report is taken.
    EXPECT_THROW(sink.Refuse("CFDI4010", "/cfdi:Comprobante", "", "", ""), std::logic_error);
}

TEST(FindingSink, SortsIntoTheProviderOrderAndKeepsDocumentOrderWithinACode) {
    FindingSink sink;
    // The refusals are entered out of order on purpose, with the two CFDI40167 apart and other
    // codes between them.
    sink.Refuse("CRP20101", "/p", "", "", "");
    sink.Refuse("CFDI40167", "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]", "Importe", "",
                "");
    sink.Refuse("CFDI140223", "/c", "", "", "");
    sink.Refuse("CFDI40222", "/cfdi:Comprobante", "Exportacion", "", "");
    sink.Refuse("CFDI40167", "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]", "Importe", "",
                "");
    sink.Refuse("401", "/cfdi:Comprobante", "Fecha", "", "");
    sink.NotChecked("CFDI40145", "needs the registry");
    sink.NotChecked("304", "revocation");
    sink.NotChecked("CFDI40145", "needs the registry again");
    sink.Note("one note");
    sink.Note("one note");
    const ValidationReport report = std::move(sink).TakeReport("CFDI 4.0");
    std::vector<std::string> order;
    for (const Finding& finding : report.findings)
        order.push_back(finding.code + " " + finding.node);
    // Codes compared as text would put CFDI140223 before CFDI40167; the rows' order puts it after
    // CFDI40222. The sort has to be stable, as Concepto[1] stays ahead of Concepto[2] only because
    // it was refused first.
    EXPECT_THAT(order, ElementsAre("401 /cfdi:Comprobante",
                                   "CFDI40167 /cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]",
                                   "CFDI40167 /cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]",
                                   "CFDI40222 /cfdi:Comprobante", "CFDI140223 /c", "CRP20101 /p"));
    EXPECT_EQ(report.findings[1].message, RuleFor("CFDI40167").message);
    // Three calls leave two entries: a code is listed once with the first reason given, and the
    // list is sorted like the findings, so 304 comes before CFDI40145.
    ASSERT_EQ(report.unchecked.size(), 2u);
    EXPECT_EQ(report.unchecked[0].code, "304");
    EXPECT_EQ(report.unchecked[1].reason, "needs the registry");
    // The same note given twice is kept once.
    EXPECT_EQ(report.notes.size(), 1u);
    EXPECT_FALSE(report.Passed());
}

}  // namespace
}  // namespace cfdi33::validation
