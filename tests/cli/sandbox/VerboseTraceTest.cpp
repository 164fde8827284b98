// -v against the real sandbox: one line per probe and per service call, with
// the method, the address, the outcome and the time, and nothing secret.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/CliTestSandbox.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <regex>

namespace cfdi33::testing {
namespace {

// Runs two commands with verbose output and reads the trace lines from standard error. A stamp of
// two documents succeeds and fixes the number and form of the lines; an rfc query with a wrong
// token fails, and its line must not claim success. The standard error of both runs is then
// searched for the tokens and for document text.
const std::string kProgram = CFDI33_CLI_PROGRAM;

TEST(VerboseTrace, OneLinePerCallAndProbeWithoutTheToken) {
    Sandbox sandbox;
    TemporaryFolder folder;
    const std::string first = folder.Write("a.xml", SampleDocument("V-1"));
    const std::string second = folder.Write("b.xml", SampleDocument("V-2"));
    const std::string address = sandbox.Url().substr(sandbox.Url().find("://") + 3);

    const ProgramRun stamp = RunProgram({kProgram, "-v", "stamp", "--url", sandbox.Url(),
                                         "--token-file", sandbox.TokenFile(), "-j", "2", "--out",
                                         folder.Path() + "/out", first, second});
    ASSERT_EQ(stamp.exit_code, 0) << stamp.err;
    const std::regex call("cfdi33: POST http://" + address +
                          "/api/Stamping: status 0 OK, reply SUCCESS, [0-9]+ ms");
    const auto calls = LinesWith(stamp.err, "POST ");
    ASSERT_EQ(calls.size(), 2u) << stamp.err;
    // regex_match has to cover the whole line, so any text after the milliseconds fails the test.
    for (const auto& line : calls) EXPECT_TRUE(std::regex_match(line, call)) << line;
    const auto probes = LinesWith(stamp.err, "cfdi33: probe " + address + ": reachable, ");
    // Two documents make two calls, but their common address is probed once.
    EXPECT_EQ(probes.size(), 1u) << stamp.err;

    // A refused call: the library's status and the reply's result, per call.
    const std::string wrong_token = folder.Write("wrong", "not-the-token\n");
    // The long flag stands after the subcommand here, the short one before it above, so both
    // spellings and both places are exercised.
    const ProgramRun rfc = RunProgram({kProgram, "rfc", "EKU9003173C9", "--verbose", "--url",
                                       sandbox.Url(), "--token-file", wrong_token});
    EXPECT_NE(rfc.exit_code, 0);
    const auto refused =
        LinesWith(rfc.err, "cfdi33: POST http://" + address + "/api/Information: ");
    ASSERT_EQ(refused.size(), 1u) << rfc.err;
    // Only the success text is ruled out; the exact status of the refusal is left open.
    EXPECT_EQ(refused[0].find("status 0 OK, reply SUCCESS"), std::string::npos) << refused[0];

    // Each of the three texts is looked for in both runs, whichever of them used it.
    for (const ProgramRun* run : {&stamp, &rfc}) {
        EXPECT_EQ(run->err.find(Sandbox::Token()), std::string::npos) << run->err;
        EXPECT_EQ(run->err.find("not-the-token"), std::string::npos) << run->err;
        EXPECT_EQ(run->err.find("<cfdi:"), std::string::npos) << run->err;
    }
}

}  // namespace
}  // namespace cfdi33::testing
