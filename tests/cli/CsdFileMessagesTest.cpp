// Every command that takes a CSD tells a certificate, key or password that
// cannot be read or used the same way: exit code 5, the file named, and what
// was wrong with it.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
// A path without its extension: appending .cer or .key gives the two halves of one matching pair.
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
// Only the .key of this second pair is used. It is tried with the same password file as the first
// pair, so that the run gets past the password and fails on the mismatch with the certificate.
const std::string kHe = FixturePath("csd/H&E951128469_30001000000400002463");
const std::string kPasswordFile = FixturePath("csd/password.txt");
const std::string kUuid = "6F35D3B5-3651-5370-BC2C-14CDBE384CD7";

// The tests fill this by position, so the order certificate, key, password file must stay as it
// is.
struct Csd {
    std::string cert;
    std::string key;
    std::string password_file;
};

// The command line of each command with the CSD's three files; what else it
// needs is valid, so that only the CSD can fail.
using CommandLine = std::function<std::vector<std::string>(const Csd&, const TemporaryFolder&)>;

// Pairs each subcommand's name, used to label failures, with a function that builds its arguments.
// Building is put off until the call because each case brings its own Csd. The program's path is
// not included: the caller must insert it at the front.
std::vector<std::pair<std::string, CommandLine>> CommandsTakingACsd(const std::string& document) {
    return {
        {"cert",
         [](const Csd& csd, const TemporaryFolder&) {
             return std::vector<std::string>{"cert",  csd.cert,          "--key",
                                             csd.key, "--password-file", csd.password_file};
         }},
        {"seal",
         [document](const Csd& csd, const TemporaryFolder& folder) {
             // The document's path is captured by copy, so the stored function does not depend on
             // how long the caller's string lives.
             return std::vector<std::string>{"seal",
                                             "--no-validate",
                                             "--cert",
                                             csd.cert,
                                             "--key",
                                             csd.key,
                                             "--password-file",
                                             csd.password_file,
                                             document,
                                             "-o",
                                             folder.Path() + "/sealed.xml"};
         }},
        {"sign-cancel",
         [](const Csd& csd, const TemporaryFolder& folder) {
             return std::vector<std::string>{"sign-cancel",
                                             "--cert",
                                             csd.cert,
                                             "--key",
                                             csd.key,
                                             "--password-file",
                                             csd.password_file,
                                             "-u",
                                             kUuid,
                                             "-o",
                                             folder.Path() + "/cancel.xml"};
         }},
        {"sign-answer",
         [](const Csd& csd, const TemporaryFolder& folder) {
             return std::vector<std::string>{"sign-answer",
                                             "--cert",
                                             csd.cert,
                                             "--key",
                                             csd.key,
                                             "--password-file",
                                             csd.password_file,
                                             "-u",
                                             kUuid,
                                             "--accept",
                                             "--pac-rfc",
                                             "SBX010101AB1",
                                             "-o",
                                             folder.Path() + "/answer.xml"};
         }},
    };
}

TEST(CsdFileMessages, EveryCommandNamesTheFileAndWhatIsWrongAndEndsWith5) {
    TemporaryFolder folder;
    // Nothing is ever created under this name, so missing + ".cer", ".key" and ".txt" all name
    // absent files in a folder that does exist.
    const std::string missing = folder.Path() + "/missing";
    // The text in this file is the one searched for in stderr below. Change both together, or the
    // check that the password is not echoed would pass without testing anything.
    const std::string wrong_password = folder.Write("wrong-password", "not-the-password\n");
    const std::string not_a_certificate = folder.Write("not-a-certificate.cer", "hello\n");
    const std::string document = folder.Write(
        "in.xml", ReadFile(FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml")));
    const Csd good{kEku + ".cer", kEku + ".key", kPasswordFile};
    struct Case {
        const char* name;
        Csd csd;
        std::string message;
    };
    // Each case takes the good files and replaces one of them: "missing key" keeps the certificate
    // and password file and passes <folder>/missing.key. The message repeats the path exactly as
    // it was given on the command line, and leaves out the "cfdi33: " prefix, which the comparison
    // adds.
    const Case cases[] = {
        {"missing certificate",
         {missing + ".cer", good.key, good.password_file},
         "cannot read the certificate " + missing + ".cer: No such file or directory"},
        {"certificate is a folder",
         {folder.Path(), good.key, good.password_file},
         "the certificate " + folder.Path() + " is a folder, not a file"},
        {"not a certificate",
         {not_a_certificate, good.key, good.password_file},
         "the certificate " + not_a_certificate + " is not a DER or PEM X.509 certificate"},
        {"missing key",
         {good.cert, missing + ".key", good.password_file},
         "cannot read the private key " + missing + ".key: No such file or directory"},
        {"certificate given as the key",
         {good.cert, good.cert, good.password_file},
         good.cert + " is a certificate, not a private key"},
        {"wrong password",
         {good.cert, good.key, wrong_password},
         "the private key " + good.key + " cannot be opened: wrong password"},
        {"missing password file",
         {good.cert, good.key, missing + ".txt"},
         "cannot read the password file " + missing + ".txt: No such file or directory"},
        {"key of another CSD",
         {good.cert, kHe + ".key", good.password_file},
         "the private key " + kHe + ".key does not belong to the certificate " + good.cert},
    };
    // Four commands times eight cases make 32 failing runs, followed by one good run for each
    // command.
    for (const auto& [command, command_line] : CommandsTakingACsd(document)) {
        for (const Case& c : cases) {
            // All runs share the same few expectations, so the command and case name are needed to
            // tell which one failed.
            SCOPED_TRACE(command + ": " + c.name);
            std::vector<std::string> arguments = command_line(c.csd, folder);
            arguments.insert(arguments.begin(), kProgram);
            // The child gets its own value for CFDI33_KEY_PASSWORD, so the outcome does not hang
            // on what the tester's shell has exported.
            const ProgramRun run = RunProgram(arguments, {{"CFDI33_KEY_PASSWORD", ""}});
            EXPECT_EQ(run.exit_code, 5) << run.err;
            // A substring search, so other text may stand before or after the message.
            EXPECT_NE(run.err.find("cfdi33: " + c.message), std::string::npos) << run.err;
            // This matters in the wrong password case, the only one whose password file holds this
            // text. That file's own name is wrong-password, so a message naming its path would not
            // trip the search.
            EXPECT_EQ(run.err.find("not-the-password"), std::string::npos) << run.err;
        }
        // The same files, all good, go through: the cases above fail for
        // their one fault alone.
        std::vector<std::string> arguments = command_line(good, folder);
        arguments.insert(arguments.begin(), kProgram);
        const ProgramRun run = RunProgram(arguments);
        // The command is added to the output by hand because the trace of the inner loop has ended
        // by now.
        EXPECT_EQ(run.exit_code, 0) << command << ": " << run.err;
    }
}

}  // namespace
}  // namespace cfdi33::testing
