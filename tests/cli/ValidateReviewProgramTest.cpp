// cfdi33 validate as a holder reviews documents: a draft, not sealed yet, is
// checked but for its seal (and seal's refusal names the command that lists
// every finding of it), and a received invoice is judged as it stood when it
// was stamped, its stamp's seal checked with --stamp-cert.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
const std::string kStampCert = FixturePath("cfdi/sat-certs/SPR190613I52_30001000000500003456.cer");
// Two hours after the draft's Fecha (2024-01-10T10:00:00), central Mexico time.
const std::string kInWindow = "2024-01-10T12:00:00";

ProgramRun Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kProgram);
    return RunProgram(arguments, {}, "/dev/null");
}

std::string Replaced(std::string xml, const std::string& from, const std::string& to) {
    const auto at = xml.find(from);
    if (at == std::string::npos) throw std::runtime_error("fixture lacks " + from);
    return xml.replace(at, from.size(), to);
}

// The invoice as a template leaves it: no Sello, NoCertificado or Certificado.
std::string Draft() {
    const std::string invoice = ReadFile(FixturePath("validation/cfdi40-ingreso.xml"));
    static const std::regex seal(" (Sello|NoCertificado|Certificado)=\"[^\"]*\"");
    return std::regex_replace(invoice, seal, "");
}

// Two findings: SubTotal is not the sum of the concepts, and Total is not
// what SubTotal gives.
std::string BrokenDraft() {
    return Replaced(Replaced(Draft(), "SubTotal=\"1500.00\"", "SubTotal=\"1500.01\""), " Total=\"",
                    " Total=\"9");
}

size_t Count(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

TEST(ValidateDraft, ADraftGetsEveryCheckButTheSealsWithOrWithoutNoSealCheck) {
    const TemporaryFolder folder;
    const std::string valid = folder.Write("draft.xml", Draft());
    const std::string broken = folder.Write("broken.xml", BrokenDraft());
    for (const bool no_seal_check : {false, true}) {
        SCOPED_TRACE(no_seal_check ? "--no-seal-check" : "seal checked");
        std::vector<std::string> arguments{"validate", "--now", kInWindow};
        if (no_seal_check) arguments.emplace_back("--no-seal-check");
        std::vector<std::string> on_valid = arguments;
        on_valid.push_back(valid);
        const ProgramRun passed = Cli(on_valid);
        EXPECT_EQ(passed.exit_code, 0) << passed.out << passed.err;
        EXPECT_EQ(Count(passed.out, "302 to 308"), 1u) << passed.out;

        arguments.push_back(broken);
        const ProgramRun refused = Cli(arguments);
        EXPECT_EQ(refused.exit_code, 7) << refused.out << refused.err;
        EXPECT_NE(refused.out.find("invalid  " + broken + "  CFDI 4.0\n  CFDI40108  "),
                  std::string::npos)
            << refused.out;
        EXPECT_EQ(refused.out.find("  301  "), std::string::npos) << refused.out;
    }
}

// The hint is run as it is written, through the real program.
TEST(ValidateDraft, SealsRefusalNamesACommandThatListsEveryFinding) {
    const TemporaryFolder folder;
    const std::string input = folder.Write("broken.xml", BrokenDraft());
    const ProgramRun sealed = Cli({"seal", "--cert", kEku + ".cer", "--key", kEku + ".key",
                                   "--password-file", FixturePath("csd/password.txt"), "--now",
                                   kInWindow, input, "-o", folder.Path() + "/sealed.xml"});
    ASSERT_EQ(sealed.exit_code, 7) << sealed.out << sealed.err;
    const std::string text = sealed.out + sealed.err;
    std::smatch hint;
    ASSERT_TRUE(std::regex_search(
        text, hint,
        std::regex("refused by the rules: (\\S+) .*; ([0-9]+) more finding\\(s\\), "
                   "every finding listed by: cfdi33 ([^\\n]*)")))
        << text;
    const std::string first_code = hint[1].str();
    const size_t findings = std::stoul(hint[2].str()) + 1;

    std::vector<std::string> command;
    std::istringstream words(hint[3].str());
    for (std::string word; words >> word;) command.push_back(word);
    ASSERT_EQ(command.back(), input);
    const ProgramRun listed = Cli(command);
    EXPECT_EQ(listed.exit_code, 7) << listed.out << listed.err;
    EXPECT_NE(listed.out.find("invalid  " + input + "  CFDI 4.0\n  " + first_code + "  "),
              std::string::npos)
        << listed.out;
    EXPECT_EQ(Count(listed.out, "\n      at "), findings) << listed.out;
}

class ValidateReceived : public ::testing::Test {
protected:
    const TemporaryFolder folder_;
    const std::string stamped_ = ReadFile(FixturePath("cfdi/cfdi40-stamped-EKU9003173C9.xml"));
};

// Stamped in 2025 and checked on today's clock: no 307 for its own stamp, no
// 401 for the years since.
TEST_F(ValidateReceived, AFolderOfReceivedInvoicesIsJudgedAsStamped) {
    folder_.Write("genuine.xml", stamped_);
    folder_.Write("altered.xml", Replaced(stamped_, "UUID=\"6F35D3B5-3651-5370-BC2C-14CDBE384CD7\"",
                                          "UUID=\"6F35D3B5-3651-5370-BC2C-14CDBE384CD8\""));
    const ProgramRun run = Cli({"validate", "--stamp-cert", kStampCert, folder_.Path()});
    EXPECT_EQ(run.exit_code, 7) << run.out << run.err;
    EXPECT_NE(run.out.find("valid    " + folder_.Path() + "/genuine.xml  CFDI 4.0"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("invalid  " + folder_.Path() + "/altered.xml  CFDI 4.0\n  302  "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("tfd:TimbreFiscalDigital/@SelloSAT"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("307"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 document(s): 1 valid, 0 skipped, 1 failed"), std::string::npos)
        << run.out;
}

TEST_F(ValidateReceived, WithoutTheStampCertificateItSaysTheStampsSealWasNotChecked) {
    const std::string file = folder_.Write("genuine.xml", stamped_);
    // The one line names the option; --verbose says what it would check.
    const ProgramRun run = Cli({"validate", file});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(Count(run.out, "needs --stamp-cert"), 1u) << run.out;
    const ProgramRun verbose = Cli({"-v", "validate", file});
    EXPECT_EQ(verbose.exit_code, 0) << verbose.out << verbose.err;
    EXPECT_EQ(Count(verbose.out, "SelloSAT"), 1u) << verbose.out;
    EXPECT_NE(verbose.out.find("--stamp-cert"), std::string::npos) << verbose.out;

    const ProgramRun unreadable = Cli({"validate", "--stamp-cert", file, file});
    EXPECT_EQ(unreadable.exit_code, 5) << unreadable.out << unreadable.err;
}

}  // namespace
}  // namespace cfdi33::testing
