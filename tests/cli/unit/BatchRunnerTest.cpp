/*
 * Tests how RunBatch spreads items over threads, reports them and gives up on stuck ones, and how
 * FormatProgress words the progress line. Tasks run concurrently, so what they touch is atomic,
 * while the report callback writes to plain vectors and thereby relies on reports coming one at a
 * time.
 */
#include "cli/batch/BatchRunner.h"
#include "cli/batch/ProgressLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;

TEST(BatchRunner, RunsEveryItemExactlyOnceAndCountsThemInOrder) {
    // One job, several jobs, and more jobs than the 200 items.
    for (const unsigned jobs : {1u, 8u, 300u}) {
        std::vector<std::atomic<int>> runs(200);
        std::vector<size_t> counts;
        std::vector<int> reported(200, 0);
        RunBatch(
            runs.size(), jobs, [&](size_t index) { ++runs[index]; },
            [&](size_t index, size_t done) {
                counts.push_back(done);
                ++reported[index];
            });
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i], 1) << "item " << i << " with " << jobs << " jobs";
            EXPECT_EQ(reported[i], 1) << "item " << i << " with " << jobs << " jobs";
        }
        ASSERT_EQ(counts.size(), 200u);
        // Items may finish in any order, but the done count must rise 1, 2, 3 up to 200 without
        // gaps or repeats.
        for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], i + 1);
    }
}

TEST(BatchRunner, AnEmptyBatchRunsNothing) {
    bool ran = false;
    RunBatch(0, 8, [&](size_t) { ran = true; });
    EXPECT_FALSE(ran);
}

// Items 1 and 2 never end; once item 0 is reported the batch is left, naming
// the two as unfinished, and item 3 is never taken.
void LeaveABatchWithTwoTasksStuck() {
    std::atomic<bool> first_done{false};
    std::atomic<int> stuck{0};
    // Four items for three jobs: items 0, 1 and 2 occupy one worker each. Reporting item 0 sets
    // first_done, which both the stop and the abandon callbacks read; otherwise the freed worker
    // could go on to item 3.
    RunBatch(
        4, 3,
        [&](size_t index) {
            if (index == 0) {
                // Both stuck items are taken before item 0 is reported.
                while (stuck < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return;
            }
            ++stuck;
            while (true) std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        [&](size_t, size_t) { first_done = true; }, [&] { return first_done.load(); },
        BatchAbandon{[&] { return first_done.load(); },
                     [](const std::vector<size_t>& unfinished) {
                         std::string text = "unfinished:";
                         for (const size_t index : unfinished) text += " " + std::to_string(index);
                         std::fprintf(stderr, "%s.\n", text.c_str());
                         std::fflush(stderr);
                         // _exit ends the process without waiting for the two threads that never
                         // return. It does not flush stdio either, hence the fflush before it.
                         _exit(3);
                     }});
}

TEST(BatchRunnerDeathTest, ALeftBatchNamesTheTasksStillRunning) {
    // This style runs the child as a fresh start of the test program instead of a bare fork, which
    // suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The escaped period closes the list, so a message that also named item 3 would not match.
    EXPECT_EXIT(LeaveABatchWithTwoTasksStuck(), ::testing::ExitedWithCode(3), "unfinished: 1 2\\.");
}

// The arguments are done, total and elapsed seconds. 50 items in 5 s make 10.0/s, so the other 150
// need 15 s; 1 item in 2 s makes 0.5/s, so 999 need 1998 s, shown as 33:18. With nothing done
// there is no rate, and only the counts appear.
TEST(ProgressLine, ShowsDoneTotalRateAndTimeLeft) {
    EXPECT_EQ(FormatProgress(0, 200, 0), "0/200");
    EXPECT_EQ(FormatProgress(50, 200, 5), "50/200  10.0/s  0:15 left");
    EXPECT_EQ(FormatProgress(1, 1000, 2), "1/1000  0.5/s  33:18 left");
    EXPECT_EQ(FormatProgress(200, 200, 8), "200/200  25.0/s  0:00 left");
}

}  // namespace
}  // namespace cfdi33::testing
