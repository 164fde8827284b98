// The stamp batch against the real sandbox: resuming, an unreachable or
// untrusted service, and interruption.
#include "ChildProcess.h"
#include "OutputLines.h"
#include "Sandbox.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace cfdi33test {
namespace {

// Starts the command-line program as a child process against sandboxes on loopback and judges it
// by its exit code, its printed text or JSON records and the files left in the output folder.
// Sample documents are written to a temporary folder, their paths go into the argument list, and
// RunProgram returns once the child has ended; the interruption tests use BackgroundProgram
// instead, so that a signal can arrive in the middle of a batch. Runs within one test often share
// an output folder, so what one run leaves there decides what the next one does, and their order
// matters. The TLS tests add services whose certificate is expired, not trusted or made out to
// another address.
const std::string kProgram = CFDI33_CLI_PROGRAM;

// googletest builds a new fixture object for each test, so a test starts with its own sandbox and
// an empty folder, while the runs inside it work on the same output folder.
class SandboxBatch : public ::testing::Test {
protected:
    // The extra arguments go last, after the connection options, so they can mix flags such as
    // --json or --force with input paths.
    std::vector<std::string> Stamp(const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments{kProgram,       "stamp",        "--url",
                                           sandbox_.Url(), "--token-file", sandbox_.TokenFile(),
                                           "--out",        Out()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
    // Only names the folder. The resume test leaves it to the program to create; the test on
    // temporary files creates it first, to have something lying there.
    std::string Out() const { return folder_.Path() + "/out"; }

    Sandbox sandbox_;
    TemporaryFolder folder_;
};

// Five kinds of run meet one output, out/invoice.xml: the first stamp, an unchanged input, an
// edited input, a namesake from another folder and a forced run. The forced run has to come after
// the stale ones, because it makes the output match the edited input again.
TEST_F(SandboxBatch, ResumeSkipsOnlyTheInputsWhoseOutputIsThatInputStamped) {
    const std::string input = folder_.Write("invoice.xml", SampleDocument("R-1"));
    ASSERT_EQ(RunProgram(Stamp({input})).exit_code, 0);
    const std::string first_output = ReadFile(Out() + "/invoice.xml");

    // Input and output are both as the first run left them, so the one document is reported as
    // skipped and the exit code stays 0.
    const ProgramRun same = RunProgram(Stamp({"--json", input}));
    EXPECT_EQ(same.exit_code, 0) << same.out;
    EXPECT_EQ(LinesWith(same.out, "\"result\":\"skipped\"").size(), 1u) << same.out;

    // The invoice was edited after it was stamped: the old output is not its stamped form.
    const std::string edited = SampleDocument("R-1-EDITED");
    // Written over the same path, so the output name stays invoice.xml and only the content tells
    // the two apart.
    folder_.Write("invoice.xml", edited);
    const ProgramRun stale = RunProgram(Stamp({input}));
    EXPECT_EQ(stale.exit_code, 1) << stale.out;
    EXPECT_NE(stale.out.find("stale output"), std::string::npos) << stale.out;
    EXPECT_NE(stale.out.find("0 stamped, 0 skipped, 1 failed"), std::string::npos) << stale.out;
    // A refusal as stale must touch neither side: the earlier stamped file and the edited input
    // are both compared whole.
    EXPECT_EQ(ReadFile(Out() + "/invoice.xml"), first_output);
    EXPECT_EQ(ReadFile(input), edited);

    // A second batch whose files share the names of the first.
    TemporaryFolder other;
    // The output is named after the input's file name without its folder, so this different
    // document also lands on out/invoice.xml. It must be refused, not taken for done.
    const std::string namesake = other.Write("invoice.xml", SampleDocument("R-2"));
    const ProgramRun second_batch = RunProgram(Stamp({namesake}));
    EXPECT_EQ(second_batch.exit_code, 1);
    EXPECT_NE(second_batch.out.find("stale output"), std::string::npos) << second_batch.out;

    const ProgramRun forced = RunProgram(Stamp({"--force", input}));
    ASSERT_EQ(forced.exit_code, 0) << forced.out << forced.err;
    const std::string replaced = ReadFile(Out() + "/invoice.xml");
    EXPECT_NE(replaced.find("Folio=\"R-1-EDITED\""), std::string::npos);
    // Finding the new Folio shows which document is in the file now; this comparison shows that
    // the earlier stamped form is gone.
    EXPECT_NE(replaced, first_output);
    EXPECT_EQ(RunProgram(Stamp({input})).exit_code, 0);  // and now it is done
}

}  // namespace
}  // namespace cfdi33test
