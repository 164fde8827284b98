// What cfdi33 says about a command line it cannot run: every message starts
// with "cfdi33:", a slip in a subcommand's name gets the name meant, and
// values it can check itself are checked before anything is sent.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/TestFiles.h"
#include "tests/support/IdleListener.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;

ProgramRun Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kProgram);
    return RunProgram(arguments, {{"CFDI33_URL", ""}, {"CFDI33_TOKEN", ""}});
}

TEST(CommandLineMessages, UsageErrorsSayWhoSpeaksAndWhatIsMeant) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"cert"}, "cfdi33: certificate is required\n"},
        {{"cert", "--bogus", "x"}, "cfdi33: The following argument was not expected: --bogus"},
        // In the order typed (CLI11 alone names them backwards).
        {{"cert", "a.cer", "b", "--c=d"},
         "cfdi33: The following arguments were not expected: b --c=d\n"},
        {{"--json"}, "cfdi33: A subcommand is required"},
        {{"stmap", "x.xml"},
         "cfdi33: unknown subcommand \"stmap\"; did you mean \"stamp\"? Run cfdi33 help for the "
         "list\n"},
        {{"--quiet", "verfiy", "x.xml"},
         "cfdi33: unknown subcommand \"verfiy\"; did you mean \"verify\"?"},
        {{"xyzzy"}, "cfdi33: unknown subcommand \"xyzzy\"; run cfdi33 help for the list\n"},
        {{"help", "stmap"}, "cfdi33: unknown subcommand \"stmap\"; did you mean \"stamp\"?"},
        {{"-X"}, "cfdi33: unknown option \"-X\"; run cfdi33 help for the list\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const ProgramRun run = Cli(c.arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.arguments.front() != "--json") {
            EXPECT_EQ(run.err.find("A subcommand is required"), std::string::npos) << run.err;
        }
    }
}

TEST(CommandLineMessages, VersionAndHelpOfHelp) {
    const ProgramRun long_form = Cli({"--version"});
    const ProgramRun short_form = Cli({"-V"});
    EXPECT_EQ(short_form.exit_code, 0) << short_form.err;
    EXPECT_FALSE(short_form.out.empty());
    EXPECT_EQ(short_form.out, long_form.out);
    // The tool's name and version, then the libraries it runs on, each with
    // a dotted version.
    EXPECT_TRUE(std::regex_search(long_form.out, std::regex("^cfdi33 [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << long_form.out;
    for (const char* library : {"OpenSSL", "libxml2", "libxslt", "SQLite"})
        EXPECT_TRUE(std::regex_search(
            long_form.out, std::regex(std::string(library) + " [0-9]+\\.[0-9]+\\.[0-9]+")))
            << library << ": " << long_form.out;

    const ProgramRun help_help = Cli({"help", "help"});
    EXPECT_EQ(help_help.exit_code, 0) << help_help.err;
    EXPECT_NE(help_help.out.find("cfdi33 help SUBCOMMAND"), std::string::npos) << help_help.out;
}

// A listening socket that accepts nothing: the date must be refused before
// anything connects to it.
TEST(CommandLineMessages, AnExchangeRateDateIsCheckedBeforeTheQuery) {
    const IdleListener listener;
    const std::string url = "http://" + listener.Address();
    TemporaryFolder folder;
    const std::string token = folder.Write("token", "t\n");

    for (const char* date : {"garbage", "2024-02-30", "2024-01-31T00:00:00"}) {
        SCOPED_TRACE(date);
        const ProgramRun run = Cli({"exchange-rate", "--url", url, "--token-file", token,
                                    "--currency", "USD", "--date", date});
        EXPECT_EQ(run.exit_code, 2) << run.err;
        EXPECT_NE(run.err.find(std::string("cfdi33: --date: \"") + date +
                               "\" is not a date of the form 2024-01-31 (or 31/01/2024)"),
                  std::string::npos)
            << run.err;
    }
    // Nothing connected: the backlog holds no connection to accept.
    EXPECT_FALSE(listener.HasPendingConnection());
}

}  // namespace
}  // namespace cfdi33::testing
