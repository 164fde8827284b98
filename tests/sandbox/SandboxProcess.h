// The cfdi33-sandbox program started as a separate process on loopback.
#ifndef CFDI33_TESTS_SANDBOX_SANDBOXPROCESS_H
#define CFDI33_TESTS_SANDBOX_SANDBOXPROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace cfdi33::testing {

class SandboxProcess {
public:
    // Starts the program with the arguments and, when not empty, the tokens
    // in CFDI33_SANDBOX_TOKENS; waits for the first line of its stdout. A
    // non-zero open_files_limit becomes the program's RLIMIT_NOFILE.
    SandboxProcess(const std::vector<std::string>& arguments, const std::string& tokens,
                   unsigned open_files_limit = 0);
    ~SandboxProcess();
    SandboxProcess(const SandboxProcess&) = delete;
    SandboxProcess& operator=(const SandboxProcess&) = delete;

    // The first line it printed (its base URL), empty if it exited first.
    const std::string& FirstLine() const { return first_line_; }
    pid_t Pid() const { return pid_; }

    // Sends SIGTERM and returns the exit status (as from waitpid).
    int Terminate();
    // Waits for the exit status of a process that ends on its own.
    int Wait();
    // Everything it wrote to stdout and stderr after the first line, once it has ended.
    std::string RemainingOutput();

private:
    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    int stderr_fd_ = -1;
    std::string first_line_;
    std::string rest_;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace cfdi33::testing

#endif
