// One run per output folder: while a batch writes into a folder, a second one
// is refused at once naming the first's PID, and a holder killed outright
// leaves the folder free for the next run.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/SealArguments.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace cfdi33::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = CFDI33_CLI_PROGRAM;

std::vector<std::string> SealCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = SealArguments(arguments);
    command.insert(command.begin(), kProgram);
    return command;
}

std::string Unsealed() {
    return std::regex_replace(
        ReadFile(FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml")),
        std::regex(" (Sello|NoCertificado|Certificado)=\"[^\"]*\""), "");
}

// The holder writes its PID into the lock file once it holds the folder.
bool WaitForHolder(const std::string& lock_file, pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        std::error_code error;
        if (fs::exists(lock_file, error) && ReadFile(lock_file) == std::to_string(pid) + "\n")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(OutputFolderLock, ASecondRunIsRefusedNamingTheHolderAndAKilledHolderFreesTheFolder) {
    const TemporaryFolder folder;
    const std::string out = folder.Path() + "/out";
    const std::string lock_file = out + "/.cfdi33.lock";
    const std::string document = folder.Write("doc.xml", Unsealed());
    // A FIFO as the input: the first run holds the folder and waits to read it.
    const std::string waiting = folder.Path() + "/waiting.xml";
    ASSERT_EQ(mkfifo(waiting.c_str(), 0600), 0);

    BackgroundProgram holder(SealCommand({"--out", out, waiting}), true);
    ASSERT_TRUE(WaitForHolder(lock_file, holder.Pid())) << holder.ErrSoFar();

    const std::string named = "(process " + std::to_string(holder.Pid()) + ")";
    const ProgramRun second = RunProgram(SealCommand({"--out", out, document}));
    EXPECT_EQ(second.exit_code, 2) << second.out << second.err;
    EXPECT_NE(second.err.find("in use by another cfdi33 run " + named), std::string::npos)
        << second.err;
    const ProgramRun json = RunProgram(SealCommand({"--json", "--out", out, document}));
    EXPECT_EQ(json.exit_code, 2);
    EXPECT_NE(json.out.find("\"holder_pid\":" + std::to_string(holder.Pid())), std::string::npos)
        << json.out;
    // Stamping into the folder is refused alike, before any connection.
    const ProgramRun stamp =
        RunProgram({kProgram, "stamp", "--url", "http://127.0.0.1:9", "--out", out, document},
                   {{"CFDI33_TOKEN", "unused"}});
    EXPECT_EQ(stamp.exit_code, 2) << stamp.out << stamp.err;
    EXPECT_NE(stamp.err.find(named), std::string::npos) << stamp.err;
    EXPECT_FALSE(fs::exists(out + "/doc.xml"));

    holder.Signal(SIGKILL);
    holder.Wait();
    const ProgramRun after = RunProgram(SealCommand({"--out", out, document}));
    EXPECT_EQ(after.exit_code, 0) << after.out << after.err;
    EXPECT_TRUE(fs::exists(out + "/doc.xml"));
    // A run that ends leaves its documents alone in the folder.
    EXPECT_FALSE(fs::exists(lock_file));

    // The lock file is never a document: an input of its name is refused.
    const std::string lock_named = folder.Write(".cfdi33.lock", Unsealed());
    const ProgramRun refused = RunProgram(SealCommand({"--out", out, lock_named}));
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_NE((refused.out + refused.err).find("lock file"), std::string::npos) << refused.out;
    EXPECT_FALSE(fs::exists(lock_file));
}

}  // namespace
}  // namespace cfdi33::testing
