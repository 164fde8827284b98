// cfdi33-sandbox: prints its base URL as the first line of stdout, then
// serves until SIGINT or SIGTERM.
#include "sandbox/Sandbox.h"
#include "sandbox/SandboxOptions.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include <pthread.h>

int main(int argc, char** argv) {
    int exit_code = 0;
    auto options = cfdi33::sandbox::ParseCommandLine(argc, argv, exit_code);
    if (!options) return exit_code;

    // Blocked before any thread starts, so only sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        cfdi33::sandbox::LoadTokens(*options);
        cfdi33::sandbox::Sandbox sandbox(*options);
        std::cout << sandbox.BaseUrl() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
        sandbox.Stop();
    } catch (const std::exception& error) {
        std::cerr << "cfdi33-sandbox: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
