// What the cfdi33-sandbox program says about itself and about a start that
// fails: its usage and token rules, a --listen value it cannot use, an
// address already taken.
#include "tests/sandbox/SandboxProcess.h"
#include "tests/support/IdleListener.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

namespace cfdi33::testing {
namespace {

// Gives -1 when a signal ended the process. An exit code lies between 0 and 255, so a crash can't
// pass for an expected code.
int ExitCodeOf(SandboxProcess& process) {
    const int status = process.Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Resumes one character after each match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(SandboxProgramMessages, HelpShowsTheProgramsNameAndHowTokensWork) {
    SandboxProcess process({"--help"}, "");
    EXPECT_EQ(ExitCodeOf(process), 0);
    // FirstLine comes without its newline. It is put back so that the search for "\nUsage:" also
    // matches when the usage is the second line.
    const std::string help = process.FirstLine() + "\n" + process.RemainingOutput();
    EXPECT_NE(help.find("\nUsage: cfdi33-sandbox [OPTIONS]\n"), std::string::npos) << help;
    // The process is started with the binary's path as its argv[0], and that path must not show up
    // in the usage line.
    EXPECT_EQ(help.find(std::string("Usage: ") + CFDI33_SANDBOX_BINARY), std::string::npos);
    for (const char* said : {"Tokens: every request carries one", "CFDI33_SANDBOX_TOKENS",
                             "does not start without one"})
        EXPECT_NE(help.find(said), std::string::npos) << said << "\n" << help;
}

TEST(SandboxProgramMessages, AListenValueItCannotUseIsNamedOnceWithWhatToGive) {
    struct Case {
        const char* listen;
        const char* message;
    };
    // The first message is matched through its newline, which pins where the sentence ends. The
    // others are matched as fragments, so more text may follow them.
    const Case cases[] = {
        {"localhost:8080",
         "cfdi33-sandbox: --listen localhost:8080: give a literal IP address and port, such as "
         "127.0.0.1:8080\n"},
        {"8080", "cfdi33-sandbox: --listen 8080: give a literal IP address and port"},
        {"127.0.0.1:70000", "--listen 127.0.0.1:70000: \"70000\" is not a port number"},
        {"[::1", "--listen [::1: expected [IPv6]:PORT, such as [::1]:8080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listen);
        // A token is supplied so that a missing one can't be the reason for the exit.
        SandboxProcess process({"--listen", c.listen}, "t");
        EXPECT_EQ(ExitCodeOf(process), 2);
        const std::string said = process.RemainingOutput();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(Count(said, "--listen"), 1u) << said;
    }
}

TEST(SandboxProgramMessages, ABusyPortNamesTheAddress) {
    const IdleListener taken;
    const std::string listen = taken.Address();

    SandboxProcess process({"--listen", listen}, "t");
    EXPECT_EQ(process.FirstLine(), "");
    EXPECT_EQ(ExitCodeOf(process), 1);
    const std::string said = process.RemainingOutput();
    EXPECT_NE(said.find("cfdi33-sandbox: cannot listen on " + listen + ": Address already in use"),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace cfdi33::testing
