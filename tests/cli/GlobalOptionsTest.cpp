// --json, --quiet, --verbose and the connection options: accepted before or
// after the subcommand, for every subcommand they apply to, and a usage error
// where they would be without effect.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/SealArguments.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
const std::string kPasswordFile = FixturePath("csd/password.txt");
const std::string kUnsealed = FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml");
const std::string kToken = "global-options-secret-token";

ProgramRun Cli(std::vector<std::string> arguments,
               std::vector<std::pair<std::string, std::string>> environment = {}) {
    arguments.insert(arguments.begin(), kProgram);
    environment.insert(environment.begin(), {{"CFDI33_URL", ""}, {"CFDI33_TOKEN", ""}});
    return RunProgram(arguments, environment);
}

// A port on loopback that nothing listens on: bound, then closed.
std::string ClosedPortUrl() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

class GlobalOptions : public ::testing::Test {
protected:
    std::vector<std::string> Seal() const {
        return SealArguments({"-o", folder_.Path() + "/sealed.xml", kUnsealed});
    }
    // The arguments with flag put right after the program or at the end.
    static std::vector<std::string> With(std::vector<std::string> arguments,
                                         const std::string& flag, bool before) {
        arguments.insert(before ? arguments.begin() : arguments.end(), flag);
        return arguments;
    }

    TemporaryFolder folder_;
};

TEST_F(GlobalOptions, QuietSilencesSealAndVerifyBeforeOrAfterTheSubcommand) {
    const ProgramRun loud = Cli(Seal());
    ASSERT_EQ(loud.exit_code, 0) << loud.err;
    ASSERT_NE(loud.out.find("sealed"), std::string::npos);
    const std::vector<std::string> verify{"verify", folder_.Path() + "/sealed.xml"};
    ASSERT_NE(Cli(verify).out.find("passed"), std::string::npos);

    for (const char* flag : {"-q", "--quiet"}) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::string(flag) + (before ? " before" : " after"));
            const ProgramRun seal = Cli(With(Seal(), flag, before));
            EXPECT_EQ(seal.exit_code, 0) << seal.err;
            EXPECT_EQ(LinesWith(seal.out, "sealed   ").size(), 0u) << seal.out;
            const ProgramRun verified = Cli(With(verify, flag, before));
            EXPECT_EQ(verified.exit_code, 0) << verified.err;
            EXPECT_EQ(verified.out, "");
            EXPECT_EQ(verified.err, "");
        }
    }
    // A failed check is still said.
    const std::string broken = folder_.Write("broken.xml", [] {
        std::string xml = ReadFile(kUnsealed);
        xml.replace(xml.find("Nombre=\""), 8, "Nombre=\"X");
        return xml;
    }());
    const ProgramRun failed = Cli({"-q", "verify", broken});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_NE(failed.out.find("FAILED"), std::string::npos) << failed.out;
}

TEST_F(GlobalOptions, JsonBeforeOrAfterEverySortOfSubcommand) {
    const std::vector<std::vector<std::string>> commands{
        {"cert", kEku + ".cer"},
        Seal(),
        {"validate", "--no-seal-check", kUnsealed},
    };
    for (const auto& command : commands) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(command.front() + (before ? " before" : " after"));
            const ProgramRun run = Cli(With(command, "--json", before));
            // validate refuses the sample's old date (7): still one record.
            EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 7) << run.err;
            EXPECT_FALSE(run.out.empty());
            EXPECT_TRUE(EveryLineIsAJsonObject(run.out)) << run.out;
        }
    }
}

// Given on the command line to a subcommand that calls no service, a
// connection option would do nothing: refused, wherever it stands. From the
// environment it is not the user's mistake for this one command.
TEST_F(GlobalOptions, ConnectionOptionsAreRefusedWhereNoServiceIsCalled) {
    const struct {
        std::vector<std::string> arguments;
        const char* option;
        const char* command;
    } cases[] = {
        {{"--url", "http://127.0.0.1:9", "cert", kEku + ".cer"}, "--url", "cert"},
        {{"cert", kEku + ".cer", "--token-file", kPasswordFile}, "--token-file", "cert"},
        {{"verify", kUnsealed, "--proxy", "http://proxy:3128"}, "--proxy", "verify"},
        {With(Seal(), "--account-rfc=EKU9003173C9", false), "--account-rfc", "seal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const ProgramRun run = Cli(c.arguments);
        EXPECT_EQ(run.exit_code, 2) << run.err;
        EXPECT_NE(run.err.find(std::string("cfdi33: ") + c.option +
                               " is an option of the subcommands that call the service; " +
                               c.command + " calls none"),
                  std::string::npos)
            << run.err;
    }
    const ProgramRun from_environment =
        Cli({"cert", kEku + ".cer"}, {{"CFDI33_URL", "http://127.0.0.1:9"}});
    EXPECT_EQ(from_environment.exit_code, 0) << from_environment.err;
}

// Against a closed port the probe fails at once, so the service options are
// seen to arrive wherever they stand; -v says what was tried, and the token
// appears nowhere.
TEST_F(GlobalOptions, ConnectionOptionsAndVerboseBeforeOrAfterTheSubcommand) {
    const std::string url = ClosedPortUrl();
    const std::string token = folder_.Write("token", kToken + "\n");
    const std::string port = url.substr(url.rfind(':') + 1);
    const std::vector<std::vector<std::string>> orders{
        {"--url", url, "--token-file", token, "-v", "rfc", "EKU9003173C9"},
        {"rfc", "EKU9003173C9", "--verbose", "--url", url, "--token-file", token},
        {"--url", url, "rfc", "-v", "--token-file", token, "EKU9003173C9"},
        {"-v", "--token-file", token, "exchange-rate", "--currency", "USD", "--date", "2024-01-31",
         "--url=" + url},
    };
    for (const auto& arguments : orders) {
        SCOPED_TRACE(arguments.front() + " " + arguments[1]);
        const ProgramRun run = Cli(arguments);
        EXPECT_EQ(run.exit_code, 4) << run.err;
        const auto probes = LinesWith(run.err, "cfdi33: probe 127.0.0.1:" + port + ": ");
        ASSERT_EQ(probes.size(), 1u) << run.err;
        EXPECT_NE(probes[0].find("cannot connect: Connection refused, "), std::string::npos)
            << probes[0];
        EXPECT_NE(probes[0].rfind(" ms"), std::string::npos);
        EXPECT_NE(run.err.find("cannot be reached"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(kToken), std::string::npos) << run.err;
    }
    // Without -v, no line of the probe.
    const ProgramRun quiet = Cli({"rfc", "EKU9003173C9", "--url", url, "--token-file", token});
    EXPECT_EQ(quiet.exit_code, 4);
    EXPECT_EQ(quiet.err.find("probe"), std::string::npos) << quiet.err;
}

}  // namespace
}  // namespace cfdi33::testing
