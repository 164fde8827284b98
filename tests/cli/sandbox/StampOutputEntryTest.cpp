// stamp names a link to a folder where an output goes as a folder, not as a
// stale output, and sends nothing for that input.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/CliTestSandbox.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cfdi33::testing {
namespace {

namespace fs = std::filesystem;

TEST(StampOutputEntry, ALinkToAFolderIsNamedAsOne) {
    Sandbox sandbox;
    TemporaryFolder folder;
    const std::string input = folder.Write("doc.xml", SampleDocument("OUT-1"));
    const std::string out = folder.Path() + "/out";
    fs::create_directories(out);
    fs::create_directories(folder.Path() + "/elsewhere");
    fs::create_directory_symlink(folder.Path() + "/elsewhere", out + "/doc.xml");

    const ProgramRun run = RunProgram({CFDI33_CLI_PROGRAM, "stamp", "--url", sandbox.Url(),
                                       "--token-file", sandbox.TokenFile(), "--out", out, input});
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(out + "/doc.xml is a link to a folder, not a document"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("stale output"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(folder.Path() + "/elsewhere"));
}

}  // namespace
}  // namespace cfdi33::testing
