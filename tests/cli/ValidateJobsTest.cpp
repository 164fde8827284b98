// cfdi33 validate --jobs N checks in worker processes: the same lines (each
// document's as it is done, as with threads), the same summary and exit code
// as one job gives, and Ctrl-C stops the batch as it stops seal's.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
// Two hours after the fixture's Fecha, central Mexico time.
const std::string kInWindow = "2024-01-10T12:00:00";

std::vector<std::string> ValidateCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {kProgram, "validate", "--no-seal-check", "--now",
                                        kInWindow};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::string Numbered(const std::string& prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s-%04d.xml", prefix.c_str(), i);
    return name;
}

// The blocks of lines of the output (a document's line and those indented
// under it), sorted.
std::vector<std::string> SortedBlocks(const std::string& out) {
    std::vector<std::string> blocks;
    for (const std::string& line : LinesWith(out, "")) {
        if (blocks.empty() || line.rfind("  ", 0) != 0)
            blocks.push_back(line);
        else
            blocks.back() += "\n" + line;
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

// Valid and refused invoices, unreadable files and a standalone stamp, in
// the folder's name order.
std::string MixedFolder(const TemporaryFolder& folder) {
    const std::string invoice = ReadFile(FixturePath("validation/cfdi40-ingreso.xml"));
    std::string refused = invoice;
    refused.replace(refused.find("SubTotal=\"1500.00\""), 18, "SubTotal=\"1500.01\"");
    const std::string stamp = ReadFile(FixturePath("cfdi/tfd11-standalone.xml"));
    const std::string payment = ReadFile(FixturePath("validation/cfdi40-pago20.xml"));
    std::filesystem::create_directories(folder.Path() + "/in");
    const std::string contents[] = {invoice, refused, "", stamp, payment, "not xml"};
    for (int i = 0; i < 24; ++i) folder.Write("in/" + Numbered("doc", i), contents[i % 6]);
    return folder.Path() + "/in";
}

TEST(ValidateJobs, WorkersPrintWhatOneJobPrints) {
    TemporaryFolder folder;
    const std::string in = MixedFolder(folder);
    for (const char* mode : {"--json", "-v", "-q"}) {
        SCOPED_TRACE(mode);
        const ProgramRun one = RunProgram(ValidateCommand({mode, "--jobs", "1", in}));
        EXPECT_EQ(one.exit_code, 7) << one.out << one.err;
        ASSERT_GT(LinesWith(one.out, "").size(), 8u) << one.out;
        for (const char* jobs : {"3", "8"}) {
            const ProgramRun many = RunProgram(ValidateCommand({mode, "--jobs", jobs, in}));
            EXPECT_EQ(many.exit_code, one.exit_code) << jobs;
            EXPECT_EQ(SortedBlocks(many.out), SortedBlocks(one.out)) << jobs;
            // The summary ends both alike (-q prints none).
            if (std::string(mode) != "-q") {
                EXPECT_EQ(LinesWith(many.out, "").back(), LinesWith(one.out, "").back()) << jobs;
            }
            EXPECT_EQ(many.err, one.err) << jobs;
        }
    }
}

TEST(ValidateJobs, AnInterruptedBatchOfWorkersEndsWithItsSummaryAndExitCode130) {
    TemporaryFolder folder;
    const std::string invoice = ReadFile(FixturePath("validation/cfdi40-ingreso.xml"));
    std::filesystem::create_directories(folder.Path() + "/in");
    constexpr int kCount = 3000;
    for (int i = 0; i < kCount; ++i) folder.Write("in/" + Numbered("doc", i), invoice);

    BackgroundProgram run(ValidateCommand({"--json", "--jobs", "4", folder.Path() + "/in"}), true);
    const std::string first = run.ReadLine();
    ASSERT_NE(first.find("\"validate_result\""), std::string::npos) << first;
    run.Signal(SIGINT);
    const ProgramRun done = run.Wait();
    EXPECT_EQ(done.exit_code, 130) << done.err;
    const std::vector<std::string> summary = LinesWith(done.out, "\"validate_summary\"");
    ASSERT_EQ(summary.size(), 1u) << done.out.substr(done.out.size() - 400);
    EXPECT_NE(summary[0].find("\"interrupted\":true"), std::string::npos) << summary[0];
    EXPECT_EQ(summary[0].find("\"not_attempted\":0,"), std::string::npos) << summary[0];
    EXPECT_NE(done.err.find("cfdi33: interrupted"), std::string::npos) << done.err;
}

}  // namespace
}  // namespace cfdi33::testing
