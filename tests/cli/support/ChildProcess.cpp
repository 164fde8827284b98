/*
 * Starts programs as child processes and returns their exit code and output as a ProgramRun. A
 * program can run to its end with its output in temporary files, run on a pseudo-terminal, or run
 * in the background with standard output on a pipe. The first and the last hand their output to
 * ExpectOutputFitsSchema; the terminal run does not. ReadLine and Wait of a background program
 * consume the same pipe, so lines already read are kept for that check.
 */
#include "tests/cli/support/ChildProcess.h"

#include "tests/cli/support/OutputSchema.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cfdi33::testing {

namespace {

// The result points into the strings of arguments, which must outlive it unchanged. execv needs a
// null pointer at the end, so 3 arguments give 4 entries.
std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// mkstemp creates the file and writes the final name over the Xs, hence the writable array. Only
// the name is kept, and the caller removes the file.
std::string TemporaryFile() {
    char name[] = "/tmp/cli-test-output-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    return name;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      const std::string& stdin_file) {
    // With files the child can write any amount to either stream while the parent just waits; an
    // unread pipe would fill up and block it.
    const std::string out_path = TemporaryFile();
    const std::string err_path = TemporaryFile();
    std::vector<char*> argv = ArgumentVector(arguments);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Set after the fork, so the test process keeps its own environment; the 1 replaces a
        // value already there.
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        const int out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
        const int in = open(stdin_file.c_str(), O_RDONLY);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        dup2(in, STDIN_FILENO);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ProgramRun run;
    // A child ended by a signal has no exit code and gives -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(out_path);
    run.err = Slurp(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    ExpectOutputFitsSchema(arguments, run.out, run.err);
    return run;
}

ProgramRun RunProgramOnTerminal(
    const std::vector<std::string>& arguments,
    const std::vector<std::pair<std::string, std::string>>& environment) {
    std::vector<char*> argv = ArgumentVector(arguments);
    int terminal = -1;
    // The child's three standard streams are all this terminal, so run.out holds both outputs
    // mixed and run.err stays empty.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProgramRun run;
    char buffer[4096];
    // Read before waiting, or a child with much output would block on a full terminal. On Linux
    // the read fails once the child's side is closed, so an error ends the loop as the end of
    // output does.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) run.out.append(buffer, n);
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& arguments, bool capture_stderr)
    : arguments_(arguments) {
    // An empty path means standard error is not captured, and the child then shares that of the
    // test.
    if (capture_stderr) stderr_path_ = TemporaryFile();
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv = ArgumentVector(arguments);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // A test process that dies without its destructors must not leave the
        // program running.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(fds[1], STDOUT_FILENO);
        if (!stderr_path_.empty()) {
            const int err = open(stderr_path_.c_str(), O_WRONLY | O_TRUNC);
            dup2(err, STDERR_FILENO);
        }
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held this write end open, its reads would never see the end of the output
    // and Wait would hang.
    close(fds[1]);
    stdout_fd_ = fds[0];
}

BackgroundProgram::~BackgroundProgram() {
    // After Wait pid_ is -1, so no signal goes to a process id that may by then belong to another
    // process.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (stdout_fd_ >= 0) close(stdout_fd_);
    if (!stderr_path_.empty()) std::remove(stderr_path_.c_str());
}

void BackgroundProgram::Signal(int signal_number) const {
    if (pid_ > 0) kill(pid_, signal_number);
}

// Reads the file from its start, so each call returns all the text so far, not just what is new.
std::string BackgroundProgram::ErrSoFar() const { return Slurp(stderr_path_); }

// Empties the pipe before waiting, so the child cannot block on a full one. run.out has only what
// ReadLine did not take.
ProgramRun BackgroundProgram::Wait() {
    ProgramRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(stdout_fd_, buffer, sizeof buffer)) > 0;) run.out.append(buffer, n);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!stderr_path_.empty()) run.err = Slurp(stderr_path_);
    // If ReadLine took the line a and b followed, run.out holds only b, while the check sees both
    // lines.
    ExpectOutputFitsSchema(arguments_, lines_read_ + run.out, run.err);
    return run;
}

// Reads single bytes so that nothing after the newline is taken from the next ReadLine or Wait. It
// blocks until a line or the end of the output comes; an empty result can mean either an empty
// line or the end.
std::string BackgroundProgram::ReadLine() {
    std::string line;
    char c = 0;
    while (read(stdout_fd_, &c, 1) == 1) {
        if (c == '\n') {
            lines_read_ += line + "\n";
            return line;
        }
        line += c;
    }
    return line;
}

}  // namespace cfdi33::testing
