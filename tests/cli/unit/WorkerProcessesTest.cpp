// WorkerProcesses: each reply reaches the thread that sent its request, with
// many threads on few workers, and a worker that dies is told as such.
#include "cli/batch/WorkerProcesses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::cli {
namespace {

// The request reversed, with the pid of the worker that made it.
std::string Reversed(std::string_view request) {
    return std::string(request.rbegin(), request.rend()) + "@" + std::to_string(::getpid());
}

TEST(WorkerProcesses, EveryThreadGetsTheReplyToItsOwnRequestFromAnotherProcess) {
    const WorkerProcesses workers(3, Reversed, "test");
    ASSERT_EQ(workers.Threads(), 6u);
    std::vector<std::string> failures(workers.Threads());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers.Threads(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Requests of different sizes, one past a socket buffer.
                std::string request = std::to_string(t) + ":" + std::to_string(i) + ":";
                request.append(i == 7 ? 300000 : static_cast<size_t>(i), 'x');
                const std::string reply = workers.Call(request);
                const std::string expected(request.rbegin(), request.rend());
                if (reply.compare(0, expected.size(), expected) != 0 ||
                    reply.substr(expected.size()) == "@" + std::to_string(::getpid()))
                    failures[t] =
                        "request " + request.substr(0, 20) + " got " + reply.substr(0, 20);
            }
        });
    for (auto& thread : threads) thread.join();
    for (const auto& failure : failures) EXPECT_EQ(failure, "");
}

TEST(WorkerProcesses, AWorkerThatEndsBeforeItAnswersIsAnError) {
    const WorkerProcesses workers(
        1,
        [](std::string_view request) -> std::string {
            if (request == "end") ::_exit(3);
            return std::string(request);
        },
        "test");
    EXPECT_EQ(workers.Call("echo"), "echo");
    try {
        workers.Call("end");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the test worker process ended before it answered");
    }
    EXPECT_THROW(workers.Call("echo"), std::runtime_error);
}

}  // namespace
}  // namespace cfdi33::cli
