/*
 * Turns SIGINT and SIGTERM into a flag that a batch can poll, using a thread that waits for the
 * blocked signals. The first signal only sets the flag; a second one ends the process without
 * unwinding.
 */
#include "InterruptWatch.h"

#include "ExitCode.h"

#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace cfdi33::cli {

InterruptWatch::InterruptWatch() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    // Threads inherit this mask when they are created, so the watch must exist before any workers
    // start.
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    waiter_ = std::thread([this] { Wait(); });
}

InterruptWatch::~InterruptWatch() {
    // Set before the wake-up signal, or the waiter would take that signal for an interrupt.
    ending_ = true;
    // Wakes the waiter now rather than at its next tick, so a short batch
    // does not end a tick late.
    pthread_kill(waiter_.native_handle(), SIGTERM);
    waiter_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void InterruptWatch::Wait() {
    const timespec tick{0, 200L * 1000 * 1000};
    while (!ending_) {
        if (sigtimedwait(&signals_, nullptr, &tick) < 0 || ending_) continue;
        if (requested_) {
            static constexpr char kNow[] = "\ncfdi33: interrupted again, ending now\n";
            (void)!write(STDERR_FILENO, kNow, sizeof kNow - 1);
            _exit(kExitInterrupted);
        }
        requested_ = true;
        std::fputs(
            "\r\033[Kcfdi33: interrupted; finishing the documents in flight (interrupt again to "
            "end at once)\n",
            stderr);
        std::fflush(stderr);
    }
}

}  // namespace cfdi33::cli
