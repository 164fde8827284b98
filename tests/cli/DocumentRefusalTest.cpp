// Every command that reads a document refuses the same texts with the same
// reason, before anything is sealed or sent.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
const std::string kPasswordFile = FixturePath("csd/password.txt");

// Encodes ASCII as little-endian UTF-16: the byte order mark FF FE, then each character followed
// by a zero byte, so "<c" becomes FF FE 3C 00 63 00.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    // The zero is appended as a char; the literal "\0" would be taken as an empty C string and add
    // nothing.
    for (const char c : ascii) (out += c) += '\0';
    return out;
}

TEST(DocumentRefusal, Utf16AndADoctypeAreRefusedAlikeByEveryCommand) {
    TemporaryFolder folder;
    const std::string stamped = ReadFile(FixturePath("cfdi/cfdi40-stamped-EKU9003173C9.xml"));
    std::string with_entity = stamped;
    // 17 is the length of "<cfdi:Comprobante", which the replacement writes back after the
    // DOCTYPE. The entity is declared but not used: the declaration alone must be refused.
    with_entity.replace(with_entity.find("<cfdi:Comprobante"), 17,
                        "<!DOCTYPE c [<!ENTITY r \"EKU9003173C9\">]><cfdi:Comprobante");
    // Cutting everything before the first cfdi tag leaves no XML declaration that could name
    // another encoding.
    const std::pair<std::string, const char*> documents[] = {
        {folder.Write("utf16.xml", Utf16(stamped.substr(stamped.find("<cfdi:")))), "UTF-16"},
        {folder.Write("doctype.xml", with_entity), "DOCTYPE"},
    };
    const std::string token = folder.Write("token", "token\n");
    for (const auto& [file, reason] : documents) {
        const std::vector<std::vector<std::string>> commands = {
            {"verify", file},
            {"seal", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
             kPasswordFile, file, "-o", folder.Path() + "/out.xml"},
            {"status", "--url", "http://127.0.0.1:9", "--token-file", token, file},
            {"cancel", "--url", "http://127.0.0.1:9", "--token-file", token, file},
        };
        // Copied by value, since the program's path is inserted into it.
        for (auto arguments : commands) {
            SCOPED_TRACE(arguments.front() + " " + reason);
            arguments.insert(arguments.begin(), kProgram);
            const ProgramRun run = RunProgram(arguments);
            // seal, like stamp, reports each document's failure on its line of stdout.
            const std::string said = run.out + run.err;
            // An unreachable service ends with 4 in the connection tests, so 1 shows that status
            // and cancel refused the document itself.
            EXPECT_EQ(run.exit_code, 1) << said;
            EXPECT_NE(said.find(reason), std::string::npos) << said;
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
