#include "SandboxProcess.h"

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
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

SandboxProcess::SandboxProcess(const std::vector<std::string>& arguments,
                               const std::string& tokens) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);

    std::vector<std::string> argument_storage{CFDI33_SANDBOX_BINARY};
    argument_storage.insert(argument_storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argument_storage) argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment_storage;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "CFDI33_SANDBOX_TOKENS=", 22) != 0)
            environment_storage.emplace_back(*entry);
    if (!tokens.empty()) environment_storage.push_back("CFDI33_SANDBOX_TOKENS=" + tokens);
    std::vector<char*> envp;
    for (auto& entry : environment_storage) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int rc = posix_spawn(&pid_, CFDI33_SANDBOX_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    stdout_fd_ = out[0];
    stderr_fd_ = err[0];
    if (rc != 0) throw std::runtime_error("cannot start " CFDI33_SANDBOX_BINARY);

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
        rest_ = DrainFd(stdout_fd_) + DrainFd(stderr_fd_);
    }
    return status_;
}

std::string SandboxProcess::RemainingOutput() {
    Wait();
    return rest_;
}

}  // namespace cfdi33::testing
