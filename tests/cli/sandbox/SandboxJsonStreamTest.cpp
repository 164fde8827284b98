// stamp --json with the stamped document on standard output: stderr is the
// JSON stream, and -v's lines come there as "trace" objects, never as plain
// lines. RunProgram checks every object against the output schema.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/CliTestSandbox.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// Runs the program against a sandbox and reads its JSON lines from whichever stream carries them.
// With the document on standard output the records are in run.err; with a folder as the output
// they are in run.out. The first test counts the lines of a verbose run that succeeds, the second
// gives inputs that cannot be stamped and expects a single result for each. Each test has its own
// sandbox and folder, so neither depends on the other.
const std::string kProgram = CFDI33_CLI_PROGRAM;

TEST(SandboxJsonStream, VerboseTracesAreJsonObjectsWhereStderrIsTheJsonStream) {
    Sandbox sandbox;
    TemporaryFolder folder;
    const std::string in = folder.Write("v40.xml", SampleDocument("J-1"));
    const ProgramRun run = RunProgram({kProgram, "--json", "-v", "stamp", "--url", sandbox.Url(),
                                       "--token-file", sandbox.TokenFile(), in, "-o", "-"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // rfind from position 0 can only match at the very start, so nothing may come before the XML
    // declaration.
    EXPECT_EQ(run.out.rfind("<?xml", 0), 0u) << run.out.substr(0, 80);
    EXPECT_TRUE(EveryLineIsAJsonObject(run.err)) << run.err;
    const std::string address = sandbox.Url().substr(sandbox.Url().find("://") + 3);
    EXPECT_EQ(
        LinesWith(run.err, "{\"kind\":\"trace\",\"message\":\"probe " + address + ": reachable, ")
            .size(),
        1u)
        << run.err;
    // The expected text stops before the duration, which differs from run to run.
    EXPECT_EQ(LinesWith(run.err, "{\"kind\":\"trace\",\"message\":\"POST http://" + address +
                                     "/api/Stamping: status 0 OK, reply SUCCESS, ")
                  .size(),
              1u)
        << run.err;
    // The traces come in addition to the record of the result and do not replace it.
    EXPECT_EQ(LinesWith(run.err, "{\"kind\":\"stamp_result\"").size(), 1u) << run.err;
}

TEST(SandboxJsonStream, StampAnswersEveryInputWithRecordsOfTheSchema) {
    Sandbox sandbox;
    TemporaryFolder folder;
    const std::string invoice = SampleDocument("J-2");
    const std::pair<const char*, std::string> inputs[] = {
        {"not XML", "this is not a document\n"},
        {"empty", ""},
        {"cut off", invoice.substr(0, invoice.size() / 2)},
        {"unknown root", "<Factura Version=\"1.0\"/>"},
        {"standalone stamp", ReadFile(FixturePath("cfdi/tfd11-standalone.xml"))},
    };
    for (const auto& [name, content] : inputs) {
        SCOPED_TRACE(name);
        const std::string in = folder.Write("input.xml", content);
        for (const bool to_stdout : {false, true}) {
            std::vector<std::string> command = {kProgram,
                                                "--json",
                                                "stamp",
                                                "--url",
                                                sandbox.Url(),
                                                "--token-file",
                                                sandbox.TokenFile(),
                                                in};
            // The false pass writes to a folder, the true pass to standard output, so the five
            // inputs make ten runs.
            command.insert(command.end(),
                           {to_stdout ? "-o" : "--out", to_stdout ? "-" : folder.Path() + "/out"});
            const ProgramRun run = RunProgram(command);
            EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
            const std::string& json = to_stdout ? run.err : run.out;
            EXPECT_TRUE(EveryLineIsAJsonObject(json)) << json;
            size_t results = 0;
            // Counts a line only if it opens with this kind; the same text further along in a line
            // adds 0.
            for (const std::string& line : LinesWith(json, ""))
                results += line.rfind("{\"kind\":\"stamp_result\",", 0) == 0 ? 1 : 0;
            EXPECT_EQ(results, 1u) << json;
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
