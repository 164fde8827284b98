// A folder, or a link to one, standing where an output goes is named as a
// folder, not taken for a stale document, and is left as it is.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/SealArguments.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cfdi33::testing {
namespace {

namespace fs = std::filesystem;

TEST(OutputFolderEntry, AFolderOrALinkToOneIsNamedAsSuch) {
    TemporaryFolder folder;
    const std::string input = folder.Write(
        "doc.xml", ReadFile(FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml")));
    const std::string out = folder.Path() + "/out";
    const std::string elsewhere = folder.Path() + "/elsewhere";
    fs::create_directories(elsewhere);
    // make is a plain function pointer, to which the lambdas below convert only because they
    // capture nothing. The paths therefore come in as parameters.
    const struct {
        const char* name;
        const char* said;
        void (*make)(const std::string& at, const std::string& target);
    } cases[] = {
        {"a folder", " is a folder, not a document",
         [](const std::string& at, const std::string&) { fs::create_directories(at); }},
        {"a link to a folder", " is a link to a folder, not a document",
         [](const std::string& at, const std::string& target) {
             fs::create_directory_symlink(target, at);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On the first pass out does not exist yet, which remove_all accepts. On the second it
        // clears the folder doc.xml of the first case, as the symlink can't be created over an
        // existing entry.
        fs::remove_all(out);
        fs::create_directories(out);
        c.make(out + "/doc.xml", elsewhere);
        // Both passes meet the same entry, so the second also shows that the first left it alone
        // and that --force does not replace it.
        for (const bool force : {false, true}) {
            std::vector<std::string> more{"--out", out, input};
            if (force) more.insert(more.begin(), "--force");
            std::vector<std::string> arguments = SealArguments(more);
            arguments.insert(arguments.begin(), CFDI33_CLI_PROGRAM);
            const ProgramRun run = RunProgram(arguments);
            EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
            EXPECT_NE(run.out.find(out + "/doc.xml" + c.said), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("stale output"), std::string::npos) << run.out;
            // is_directory follows links, so one check serves both cases.
            EXPECT_TRUE(fs::is_directory(out + "/doc.xml"));
        }
    }
    // Anything written through the link would have landed here.
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
}  // namespace cfdi33::testing
