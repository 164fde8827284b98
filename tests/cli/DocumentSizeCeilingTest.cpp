// A document over the size the document model reads is refused before it is
// read, by every command that reads one, from a file or standard input.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/SealArguments.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cfdi33::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRefusal = " holds more than the 32 MiB a document may hold; it is not read";

TEST(DocumentSizeCeiling, ADocumentOverTheCeilingIsRefusedUnread) {
    TemporaryFolder folder;
    // Sparse: its size is over the ceiling, its blocks are not on the disk.
    const std::string over = folder.Write("over.xml", "");
    fs::resize_file(over, (size_t{32} << 20) + 1);
    std::vector<std::string> seal = SealArguments({over, "-o", folder.Path() + "/sealed.xml"});
    const std::vector<std::vector<std::string>> commands = {
        {"validate", over}, {"verify", over}, seal};
    for (std::vector<std::string> command : commands) {
        SCOPED_TRACE(command.front());
        command.insert(command.begin(), CFDI33_CLI_PROGRAM);
        const ProgramRun run = RunProgram(command);
        EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(over + kRefusal), std::string::npos)
            << run.out << run.err;
    }
    EXPECT_FALSE(fs::exists(folder.Path() + "/sealed.xml"));
}

TEST(DocumentSizeCeiling, StandardInputIsCutAtTheCeiling) {
    TemporaryFolder folder;
    const std::string over = folder.Write("over.xml", std::string((size_t{32} << 20) + 1, ' '));
    const std::string at = folder.Write("at.xml", std::string(size_t{32} << 20, ' '));
    const ProgramRun refused = RunProgram({CFDI33_CLI_PROGRAM, "verify", "-"}, {}, over);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE((refused.out + refused.err).find(std::string("standard input") + kRefusal),
              std::string::npos)
        << refused.out << refused.err;
    // At the ceiling it is read, and refused for what it holds instead.
    const ProgramRun read = RunProgram({CFDI33_CLI_PROGRAM, "verify", "-"}, {}, at);
    EXPECT_EQ(read.exit_code, 1);
    EXPECT_EQ((read.out + read.err).find(kRefusal), std::string::npos) << read.out << read.err;
}

}  // namespace
}  // namespace cfdi33::testing
