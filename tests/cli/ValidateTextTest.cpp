// What cfdi33 validate prints for people: the rules it could not check told
// in one line counted by what would check them, every rule and note with
// --verbose, and with --quiet only the documents that have findings.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
// Two hours after the fixture's Fecha, central Mexico time.
const std::string kInWindow = "2024-01-10T12:00:00";

ProgramRun Validate(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {kProgram, "validate", "--no-seal-check", "--now",
                                        kInWindow};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command);
}

size_t Occurrences(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// The not_checked list of a validate_result line.
std::string NotChecked(const std::string& json_line) {
    const auto begin = json_line.find("\"not_checked\":[");
    return json_line.substr(begin, json_line.find("\"notes\":", begin) - begin);
}

class ValidateText : public ::testing::Test {
protected:
    TemporaryFolder folder_;
    // Unsealed; every rule passes on it.
    const std::string invoice_ = ReadFile(FixturePath("validation/cfdi40-ingreso.xml"));
    const std::string valid_ = folder_.Write("valid.xml", invoice_);
};

TEST_F(ValidateText, WhatWasNotCheckedIsOneLineThatCountsTheCodesByWhatWouldCheckThem) {
    const ProgramRun text = Validate({valid_});
    ASSERT_EQ(text.exit_code, 0) << text.out << text.err;
    EXPECT_EQ(Occurrences(text.out, "\n  not checked  "), 0u) << text.out;
    const std::vector<std::string> lines = LinesWith(text.out, "  not checked: ");
    ASSERT_EQ(lines.size(), 1u) << text.out;

    // The counts are the report's: as many codes as its reasons name the
    // option, and the notes that name one are counted as checks in part.
    const ProgramRun json = Validate({"--json", valid_});
    const std::string line = LinesWith(json.out, "\"file\":").at(0);
    const size_t registry = Occurrences(NotChecked(line), "(--registry)");
    const size_t catalogs = Occurrences(NotChecked(line), "(--catalogs)");
    ASSERT_GT(registry, 1u) << line;
    ASSERT_GT(catalogs, 1u) << line;
    EXPECT_EQ(lines[0], "  not checked: " + std::to_string(registry) + " codes need --registry, " +
                            std::to_string(catalogs) + " need --catalogs; checked in part: " +
                            std::to_string(
                                Occurrences(line.substr(line.find("\"notes\":")), "(--catalogs)")) +
                            " checks need --catalogs (--verbose lists them)");
    // The notes that name no option stay as they are.
    EXPECT_NE(text.out.find("\n  note: the seal and certificate checks (302 to 308) are off"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("note: c_CodigoPostal"), std::string::npos) << text.out;

    // A registry given, its codes are checked and leave the line.
    const std::string registry_file =
        folder_.Write("registry.csv",
                      "EKU9003173C9,1,No,No,42501,601,ESCUELA KEMPER URGATE\n"
                      "URE180429TM6,1,No,No,86991,601,UNIVERSIDAD ROBOTICA ESPAÑOLA\n");
    const ProgramRun with = Validate({"--registry", registry_file, valid_});
    ASSERT_EQ(with.exit_code, 0) << with.out;
    EXPECT_EQ(with.out.find("--registry"), std::string::npos) << with.out;
    EXPECT_NE(
        with.out.find("  not checked: " + std::to_string(catalogs) + " codes need --catalogs;"),
        std::string::npos)
        << with.out;
}

TEST_F(ValidateText, VerboseListsEveryRuleNotCheckedAndEveryNote) {
    const ProgramRun json = Validate({"--json", valid_});
    const std::string line = LinesWith(json.out, "\"file\":").at(0);
    const ProgramRun verbose = Validate({"-v", valid_});
    ASSERT_EQ(verbose.exit_code, 0) << verbose.out;
    EXPECT_EQ(Occurrences(verbose.out, "\n  not checked  "), Occurrences(line, "{\"code\":"))
        << verbose.out;
    EXPECT_NE(verbose.out.find("\n  not checked  402: needs the registry of RFCs (--registry)"),
              std::string::npos)
        << verbose.out;
    EXPECT_NE(verbose.out.find("\n  note: c_CodigoPostal checked by its pattern only"),
              std::string::npos)
        << verbose.out;
    EXPECT_EQ(verbose.out.find("  not checked: "), std::string::npos) << verbose.out;
}

TEST_F(ValidateText, QuietPrintsOnlyTheDocumentsWithFindingsAndNothingOnSuccess) {
    const ProgramRun passed = Validate({"-q", valid_});
    EXPECT_EQ(passed.exit_code, 0) << passed.err;
    EXPECT_EQ(passed.out, "");
    EXPECT_EQ(passed.err, "");

    // A SubTotal that is not the sum of the concepts' Importe.
    std::string wrong = invoice_;
    wrong.replace(wrong.find("SubTotal=\"1500.00\""), 18, "SubTotal=\"1500.01\"");
    const std::string invalid = folder_.Write("wrong-subtotal.xml", wrong);
    const ProgramRun refused = Validate({"-q", valid_, invalid});
    EXPECT_EQ(refused.exit_code, 7) << refused.out;
    const std::vector<std::string> lines = LinesWith(refused.out, "");
    ASSERT_GE(lines.size(), 2u) << refused.out;
    EXPECT_EQ(lines[0], "invalid  " + invalid + "  CFDI 4.0");
    EXPECT_EQ(lines[1].rfind("  CFDI40108  ", 0), 0u) << refused.out;
    EXPECT_EQ(refused.out.find(valid_ + " "), std::string::npos) << refused.out;
    EXPECT_EQ(refused.out.find("not checked"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.out.find("note:"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.out.find("document(s)"), std::string::npos) << refused.out;

    // JSON keeps every detail whatever -q says.
    const ProgramRun json = Validate({"--json", "-q", valid_});
    EXPECT_NE(json.out.find("\"code\":\"402\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"kind\":\"validate_summary\""), std::string::npos) << json.out;
}

}  // namespace
}  // namespace cfdi33::testing
