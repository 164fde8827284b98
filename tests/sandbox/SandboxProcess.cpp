#include "tests/sandbox/SandboxProcess.h"

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace cfdi33::testing {
namespace {

std::string DrainFd(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

}  // namespace

SandboxProcess::SandboxProcess(const std::vector<std::string>& arguments, const std::string& tokens,
                               unsigned open_files_limit) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> argument_storage{CFDI33_SANDBOX_BINARY};
    argument_storage.insert(argument_storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken only once the vector is complete, because growing it could move the
    // strings. It must also outlive the execve call.
    for (auto& argument : argument_storage) argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment_storage;
    // Drops an inherited token variable, so empty tokens really mean none. The 22 characters
    // compared include the equals sign.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "CFDI33_SANDBOX_TOKENS=", 22) != 0)
            environment_storage.emplace_back(*entry);
    if (!tokens.empty()) environment_storage.push_back("CFDI33_SANDBOX_TOKENS=" + tokens);
    std::vector<char*> envp;
    for (auto& entry : environment_storage) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The argument and environment arrays are ready before the fork. The child then needs only
    // system calls, as allocating there could deadlock if another thread held the heap's lock.
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        // A test process that dies without its destructors must not leave the
        // sandbox running.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        if (open_files_limit != 0) {
            const rlimit limit{open_files_limit, open_files_limit};
            // The limit survives execve. Code 126 marks a failure here and 127 a failed execve,
            // and _exit skips the exit handlers copied from the parent.
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
        }
        execve(CFDI33_SANDBOX_BINARY, argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held these write ends, its reads would never see the end of the output.
    close(out[1]);
    close(err[1]);
    stdout_fd_ = out[0];
    stderr_fd_ = err[0];

    // Reads one byte at a time so that nothing after the newline is consumed and the rest is left
    // for DrainFd.
    char c = 0;
    while (read(stdout_fd_, &c, 1) == 1 && c != '\n') first_line_ += c;
}

SandboxProcess::~SandboxProcess() {
    if (!ended_ && pid_ > 0) Terminate();
    if (stdout_fd_ >= 0) close(stdout_fd_);
    if (stderr_fd_ >= 0) close(stderr_fd_);
}

int SandboxProcess::Terminate() {
    if (!ended_) kill(pid_, SIGTERM);
    return Wait();
}

int SandboxProcess::Wait() {
    if (!ended_) {
        waitpid(pid_, &status_, 0);
        ended_ = true;
        // All of stdout comes before all of stderr, whatever order they were written in.
        rest_ = DrainFd(stdout_fd_) + DrainFd(stderr_fd_);
    }
    return status_;
}

std::string SandboxProcess::RemainingOutput() {
    Wait();
    return rest_;
}

}  // namespace cfdi33::testing
