// What stamp writes passes the schema of its kind: a document the service
// stamped although the schema refuses it (a sandbox that checks nothing, and
// stamp's own checks off) is not written, and the failure gives the UUID.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/CliTestSandbox.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace cfdi33::testing {
namespace {

TEST(StampSchemaCheck, ADocumentTheSchemaRefusesIsNotWrittenAsStamped) {
    const Sandbox sandbox({"--no-validate"});
    TemporaryFolder folder;
    std::string xml = SampleDocument("SCHEMA-1");
    // An attribute the schema does not define: the cadena original and the
    // seal ignore it, the schema does not.
    xml.insert(xml.find("<cfdi:Comprobante ") + 18, "Sobrante=\"1\" ");
    const std::string input = folder.Write("doc.xml", SealWithIssuerCsd(xml));
    const std::string out = folder.Path() + "/out";

    const ProgramRun run =
        RunProgram({CFDI33_CLI_PROGRAM, "stamp", "--url", sandbox.Url(), "--token-file",
                    sandbox.TokenFile(), "--no-validate", "--out", out, input});
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("the stamped document does not pass the schema of CFDI 4.0"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Sobrante"), std::string::npos) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("UUID [0-9A-F-]{36}"))) << run.out;
    EXPECT_EQ(run.out.find("stamped  "), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(out + "/doc.xml"));
}

}  // namespace
}  // namespace cfdi33::testing
