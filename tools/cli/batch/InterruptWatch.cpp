#include "cli/batch/InterruptWatch.h"

#include "cli/output/TerminalLine.h"

#include "cli/failures/ExitCode.h"

#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace cfdi33::cli {

namespace {

// Sent by the watch to its own thread when the batch is over, to end the
// thread's wait at once; held back during the batch like the other two.
constexpr int kWake = SIGUSR1;

}  // namespace

InterruptWatch::InterruptWatch(bool tell) : tell_(tell) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigaddset(&signals_, kWake);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    waiter_ = std::thread([this] { Wait(); });
}

InterruptWatch::~InterruptWatch() {
    ending_ = true;
    // Wakes the waiter now rather than at its next tick, so a short batch
    // does not end a tick late.
    pthread_kill(waiter_.native_handle(), kWake);
    waiter_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool InterruptWatch::RequestedLongerThan(std::chrono::milliseconds wait) const {
    if (!requested_) return false;
    const std::chrono::steady_clock::time_point at{
        std::chrono::steady_clock::duration{requested_at_.load()}};
    return std::chrono::steady_clock::now() - at >= wait;
}

void InterruptWatch::Wait() {
    const timespec tick{0, 200L * 1000 * 1000};
    while (!ending_) {
        const int signal_number = sigtimedwait(&signals_, nullptr, &tick);
        if (signal_number < 0 || signal_number == kWake) continue;
        if (requested_) {
            static constexpr char kNow[] = "\ncfdi33: interrupted again, ending now\n";
            if (tell_) (void)!write(STDERR_FILENO, kNow, sizeof kNow - 1);
            _exit(kExitInterrupted);
        }
        requested_at_ = std::chrono::steady_clock::now().time_since_epoch().count();
        requested_ = true;
        if (!tell_) continue;
        std::fputs(LineEraser(stderr), stderr);
        std::fputs(
            "cfdi33: interrupted; finishing the documents in flight (interrupt again to end at "
            "once)\n",
            stderr);
        std::fflush(stderr);
    }
}

}  // namespace cfdi33::cli
