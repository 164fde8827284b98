// The bash completion, driven by a real bash as the shell drives it
// (COMP_WORDS, COMP_CWORD, then the function), and the --help it must agree
// with: every option a subcommand's help lists is completed for it, and no
// other; every help ends with examples.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;

std::set<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> words;
    for (std::string word; in >> word;) words.insert(word);
    return words;
}

class HelpAndCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        const ProgramRun made = RunProgram({kProgram, "completion", "bash"});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        script_ = script_folder_.Write("cfdi33.bash", made.out);
#ifdef CFDI33_BASH_COMPLETION_FILE
        // The file the package installs is the program's own output.
        EXPECT_EQ(ReadFile(CFDI33_BASH_COMPLETION_FILE), made.out);
#endif
    }

    // What bash offers for line, the word being completed at its end (empty
    // after a trailing space); run in the test's folder for file names.
    std::set<std::string> Complete(const std::string& line) const {
        const std::string driver =
            "cd \"$2\" && source \"$1\" && read -ra COMP_WORDS <<< \"$3\"; "
            "[[ $3 == *' ' ]] && COMP_WORDS+=(''); "
            "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=$3; COMP_POINT=${#3}; "
            "_cfdi33; printf '%s\\n' \"${COMPREPLY[@]}\"";
        const ProgramRun run = RunProgram(
            {"/bin/bash", "--norc", "-c", driver, "bash", script_, folder_.Path(), line});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return Words(run.out);
    }

    // The options a --help text lists: "  -o,--out TEXT ..." gives -o and --out.
    static std::set<std::string> HelpOptions(const std::string& help) {
        static const std::regex option("^  (-[A-Za-z],)?(--[a-z-]+)");
        std::set<std::string> names;
        std::istringstream in(help);
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (!std::regex_search(line, match, option)) continue;
            if (match[1].matched) names.insert(match[1].str().substr(0, 2));
            names.insert(match[2].str());
        }
        return names;
    }

    TemporaryFolder folder_;
    TemporaryFolder script_folder_;
    std::string script_;
};

TEST_F(HelpAndCompletion, SubcommandsOptionsAndFilesComplete) {
    folder_.Write("invoice-1.xml", "");
    folder_.Write("invoice-2.xml", "");
    const struct {
        std::string line;
        std::set<std::string> offered;
    } cases[] = {
        {"cfdi33 st", {"stamp", "status"}},
        {"cfdi33 -q --url http://127.0.0.1:1 st", {"stamp", "status"}},
        {"cfdi33 stamp --j", {"--jobs", "--json"}},
        {"cfdi33 stamp invoice-1.xml --ur", {"--url"}},
        {"cfdi33 seal --ur", {}},  // no service call: no connection options
        {"cfdi33 seal --cert ", {"invoice-1.xml", "invoice-2.xml"}},
        {"cfdi33 verify inv", {"invoice-1.xml", "invoice-2.xml"}},
        {"cfdi33 --token-file inv", {"invoice-1.xml", "invoice-2.xml"}},
        {"cfdi33 help ver", {"verify"}},
        {"cfdi33 completion ", {"bash"}},
        {"cfdi33 --v", {"--verbose", "--version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Complete(c.line), c.offered);
    }
}

TEST_F(HelpAndCompletion, EveryHelpListsWhatCompletesAndEndsWithExamples) {
    const std::set<std::string> subcommands = Complete("cfdi33 ");
    const ProgramRun overview = RunProgram({kProgram, "--help"});
    // The subcommands the overview lists: a name and its description, one a
    // line (the options' lines start with a dash, the exit codes' with a digit).
    std::set<std::string> listed;
    static const std::regex entry("^  ([a-z][a-z0-9-]*)  ");
    std::istringstream in(overview.out);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, entry)) listed.insert(match[1].str());
    }
    EXPECT_EQ(listed, subcommands) << overview.out;
    EXPECT_EQ(HelpOptions(overview.out), Complete("cfdi33 -"));

    for (const std::string& name : subcommands) {
        SCOPED_TRACE(name);
        const ProgramRun help = RunProgram({kProgram, name, "--help"});
        const ProgramRun help_via_help = RunProgram({kProgram, "help", name});
        EXPECT_EQ(help_via_help.out, help.out);
        if (name == "help") continue;  // its own help is cfdi33 help help
        EXPECT_EQ(help.exit_code, 0) << help.err;
        EXPECT_EQ(HelpOptions(help.out), Complete("cfdi33 " + name + " -")) << help.out;
        const auto examples = help.out.find("Examples:\n  ");
        ASSERT_NE(examples, std::string::npos) << help.out;
        EXPECT_NE(help.out.find("cfdi33 " + name + " ", examples), std::string::npos) << help.out;
    }
    // The connection options are listed (and complete) where they apply.
    EXPECT_NE(RunProgram({kProgram, "rfc", "--help"}).out.find("  --url URL"), std::string::npos);
    EXPECT_EQ(RunProgram({kProgram, "seal", "--help"}).out.find("--url"), std::string::npos);

    const ProgramRun help_help = RunProgram({kProgram, "help", "help"});
    EXPECT_EQ(help_help.exit_code, 0);
    EXPECT_NE(help_help.out.find("Usage: cfdi33 help [SUBCOMMAND]\n"), std::string::npos)
        << help_help.out;
}

}  // namespace
}  // namespace cfdi33::testing
