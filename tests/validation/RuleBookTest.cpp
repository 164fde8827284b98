/*
 * Checks the rule book against the tables it is built from, and the sink that turns refusals into
 * a sorted report. AllRules gives the rows in order, RuleFor finds one by code and Matrices lists
 * the matrices with their table files. The tests compare these with one another and with the .tsv
 * files read afresh from the source tree. The sink tests then rely on that same order, since a
 * report's findings and unchecked codes follow the book and not the calls.
 */
#include "validation/findings/RuleBook.h"
#include "validation/MatrixList.h"
#include "validation/findings/EmbeddedRules.h"
#include "validation/findings/FindingSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace cfdi33::validation {
namespace {

using ::testing::ElementsAre;

// Keeps the book's order, so callers can test positions as well as membership. A matrix name that
// no row carries gives an empty list, hence the emptiness checks before front() and back().
std::vector<std::string> CodesOf(const std::string& matrix) {
    std::vector<std::string> codes;
    for (const RuleRow& rule : AllRules())
        if (rule.matrix == matrix) codes.push_back(rule.code);
    return codes;
}

TEST(RuleBook, HoldsEveryCodeInTheOrderAProviderChecks) {
    EXPECT_THAT(CodesOf("general"), ElementsAre("301", "302", "303", "304", "305", "306", "307",
                                                "308", "401", "402", "403"));
    // The ten-character codes follow CFDI40222; the catch-alls are last.
    const auto cfdi40 = CodesOf("CFDI 4.0");
    ASSERT_FALSE(cfdi40.empty());
    EXPECT_EQ(cfdi40.front(), "CFDI40101");
    const auto last_short = std::find(cfdi40.begin(), cfdi40.end(), "CFDI40222");
    ASSERT_NE(last_short, cfdi40.end());
    // CFDI40222 must not be the last code, or the next line would read past the end.
    ASSERT_NE(last_short + 1, cfdi40.end());
    // Sorting the codes as text would fail here: "CFDI140223" comes before "CFDI40222" because 1
    // is less than 4. The order has to come from the row's position.
    EXPECT_EQ(*(last_short + 1), "CFDI140223");
    EXPECT_EQ(cfdi40.back(), "CFDI40999");
    const auto pagos = CodesOf("Pagos 2.0");
    ASSERT_FALSE(pagos.empty());
    EXPECT_EQ(pagos.front(), "CRP20101");
    EXPECT_EQ(pagos.back(), "CRP20999");

    // The matrices in the list's order, each one run of rows, each row's
    // order its position.
    std::vector<std::string> runs;
    const auto& rules = AllRules();
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].order, i);
        // A name is added only where it differs from the row before. A matrix split in two by
        // another one would appear twice in runs and break the comparison with the list.
        if (runs.empty() || runs.back() != rules[i].matrix) runs.push_back(rules[i].matrix);
    }
    std::vector<std::string> listed;
    for (const MatrixEntry& matrix : Matrices()) listed.push_back(matrix.name);
    EXPECT_EQ(runs, listed);
}

// The messages are the authority's, byte for byte as the tables hold them,
// and every row of a matrix's table is in the book under that matrix.
TEST(RuleBook, MessagesAreTheTablesWordForWord) {
    for (const MatrixEntry& matrix : Matrices()) {
        std::ifstream in(std::string(CFDI33_SOURCE_DIR) + "/tools/validation/rules/" +
                         matrix.rule_table);
        ASSERT_TRUE(in) << matrix.rule_table;
        std::string line;
        std::getline(in, line);
        size_t rows = 0;
        while (std::getline(in, line)) {
            // The message is the fifth column. The condition is read only to get past it and is
            // not compared.
            std::istringstream fields(line);
            std::string code, node, attribute, condition, message;
            std::getline(fields, code, '\t');
            std::getline(fields, node, '\t');
            std::getline(fields, attribute, '\t');
            std::getline(fields, condition, '\t');
            std::getline(fields, message, '\t');
            // RuleFor throws for a code it does not hold, so a table row absent from the book
            // fails the test at this point.
            const RuleRow& rule = RuleFor(code);
            EXPECT_EQ(rule.matrix, matrix.name) << code;
            EXPECT_EQ(rule.message, message) << code;
            EXPECT_EQ(rule.node, node) << code;
            EXPECT_EQ(rule.attribute, attribute) << code;
            ++rows;
        }
        // The loop shows that the table's rows are in the book; equal counts show that the book
        // has no further rows under this matrix.
        EXPECT_EQ(rows, CodesOf(matrix.name).size()) << matrix.rule_table;
    }
    // The loop only ties the book to the tables. These literals also pin a few texts themselves,
    // including their accented letters.
    EXPECT_EQ(RuleFor("301").message, "XML mal formado");
    EXPECT_EQ(RuleFor("305").message,
              "La fecha de emisión no está dentro de la vigencia del CSD del Emisor");
    EXPECT_EQ(RuleFor("403").message, "La fecha de emisión no es posterior al 01 de enero de 2012");
}

// A table under rules/ that no entry names would be compiled in and never
// read.
TEST(RuleBook, EveryTableUnderRulesIsAMatrixOfTheList) {
    std::set<std::string> tables;
    for (const auto& file : std::filesystem::directory_iterator(std::string(CFDI33_SOURCE_DIR) +
                                                                "/tools/validation/rules"))
        if (file.path().extension() == ".tsv") tables.insert(file.path().filename().string());
    std::set<std::string> listed;
    for (const MatrixEntry& matrix : Matrices()) {
        // The insert reports false when the table is already in the set, so two matrices sharing
        // one table are caught here, which comparing the sets alone would miss.
        EXPECT_TRUE(listed.insert(matrix.rule_table).second) << matrix.rule_table;
        // Being listed and lying in the folder is not enough: the table must also be among the
        // embedded ones.
        EXPECT_NO_THROW(EmbeddedRuleTable(matrix.rule_table)) << matrix.rule_table;
    }
    EXPECT_EQ(tables, listed);
}

TEST(RuleBook, AnUnknownCodeIsAProgrammingError) {
    EXPECT_THROW(RuleFor("CFDI40000"), std::logic_error);
    EXPECT_THROW(RuleFor(""), std::logic_error);
    FindingSink sink;
    // One digit short of a real code. The throw comes from Refuse itself, so a mistyped code is
    // caught where it is used and not when the report is taken.
    EXPECT_THROW(sink.Refuse("CFDI4010", "/cfdi:Comprobante", "", "", ""), std::logic_error);
}

TEST(FindingSink, SortsIntoTheProviderOrderAndKeepsDocumentOrderWithinACode) {
    FindingSink sink;
    // The calls are deliberately out of order: a payment code comes first and the general 401
    // last. The two CFDI40167 refusals have another code between them, yet must come out side by
    // side, Concepto[1] still ahead of Concepto[2].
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
    // The report is taken from the sink as an rvalue, which ends the sink's use; nothing may be
    // added to it afterwards.
    const ValidationReport report = std::move(sink).TakeReport("CFDI 4.0");
    std::vector<std::string> order;
    for (const Finding& finding : report.findings)
        order.push_back(finding.code + " " + finding.node);
    EXPECT_THAT(order, ElementsAre("401 /cfdi:Comprobante",
                                   "CFDI40167 /cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[1]",
                                   "CFDI40167 /cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]",
                                   "CFDI40222 /cfdi:Comprobante", "CFDI140223 /c", "CRP20101 /p"));
    // No call above passed this text: the message is filled in from the rule book by code.
    EXPECT_EQ(report.findings[1].message, RuleFor("CFDI40167").message);
    // Three calls leave two entries. The repeated CFDI40145 keeps its first reason, and 304 moves
    // to the front although it was given second.
    ASSERT_EQ(report.unchecked.size(), 2u);
    EXPECT_EQ(report.unchecked[0].code, "304");
    EXPECT_EQ(report.unchecked[1].reason, "needs the registry");
    EXPECT_EQ(report.notes.size(), 1u);
    EXPECT_FALSE(report.Passed());
}

}  // namespace
}  // namespace cfdi33::validation
