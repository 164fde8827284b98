// Runs a program of the build and collects its exit code and output; starts
// long-running programs (the sandbox) and stops them by their pid.
#ifndef CFDI33_TESTS_CLI_CHILDPROCESS_H
#define CFDI33_TESTS_CLI_CHILDPROCESS_H

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace cfdi33::testing {

struct ProgramRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Environment entries are added to (or replace those of) the test's own;
// standard input reads stdin_file. A run of the tool with --json has its JSON
// output checked against the schema (OutputSchema.h).
ProgramRun RunProgram(const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      const std::string& stdin_file = "/dev/null");

// With stdout and stderr on a pseudo-terminal (both end up in out);
// environment as for RunProgram.
ProgramRun RunProgramOnTerminal(
    const std::vector<std::string>& arguments,
    const std::vector<std::pair<std::string, std::string>>& environment = {});

// A started program whose stdout is read line by line.
class BackgroundProgram {
public:
    // With capture_stderr, stderr is collected for Wait's result.
    explicit BackgroundProgram(const std::vector<std::string>& arguments,
                               bool capture_stderr = false);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // The next stdout line without its newline; empty at the end of output.
    std::string ReadLine();
    pid_t Pid() const { return pid_; }

    void Signal(int signal_number) const;
    // What the program wrote to stderr so far (with capture_stderr).
    std::string ErrSoFar() const;
    // Waits for the end; out holds the stdout not read yet. The JSON output,
    // lines read before included, is checked as RunProgram's.
    ProgramRun Wait();

private:
    std::vector<std::string> arguments_;
    std::string lines_read_;
    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    std::string stderr_path_;
};

}  // namespace cfdi33::testing

#endif
