// The whole chain from an unsealed invoice: seal, stamp at the sandbox,
// verify with the sandbox's stamping certificate; and the sandbox refusing a
// document edited after sealing.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/CliTestSandbox.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// Runs seal, stamp and verify one after the other, each on the file the run before it wrote. The
// certificate path given to the sandbox at its start is the one verify reads at the end. A failed
// seal or stamp ends the test at once, since the later runs would lack their input. An altered
// copy of the sealed file is then sent with the program's own checks off, and tried again with
// them on.
const std::string kProgram = CFDI33_CLI_PROGRAM;
// A path without its extension: .cer and .key are added where the pair is used.
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");

// RunProgram executes the first entry, so the program's path goes in front of the arguments.
ProgramRun Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kProgram);
    return RunProgram(arguments);
}

TEST(SealFlow, SealStampAndVerifyAgainstTheSandboxsStampingCertificate) {
    TemporaryFolder folder;
    const std::string stamp_cert = folder.Path() + "/stamp.pem";
    // Declared after the folder that holds its certificate path, so the sandbox is also destroyed
    // before that folder.
    Sandbox sandbox({"--stamp-cert-out", stamp_cert});
    std::string xml = ReadFile(FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml"));
    // Cuts out the whole seal attribute. The search text is 8 characters long, so the value starts
    // at at + 8. With at = 100 and the value AB, the closing quote is at 110 and 11 characters go,
    // 100 to 110. The leading space keeps the search off longer names that end in Sello.
    const auto at = xml.find(" Sello=\"");
    xml.erase(at, xml.find('"', at + 8) + 1 - at);
    // 18 is the length of the text replaced: 6 for the name and equals sign, 2 quotes and 10
    // digits.
    xml.replace(xml.find("Folio=\"0000123456\""), 18, "Folio=\"SEAL-FLOW\"");
    // The date is set before sealing, as a change to sealed content would break the seal.
    const std::string unsealed = folder.Write("invoice.xml", WithCurrentFecha(xml));
    const std::string sealed = folder.Path() + "/sealed.xml";

    const ProgramRun seal =
        Cli({"seal", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
             FixturePath("csd/password.txt"), unsealed, "-o", sealed});
    ASSERT_EQ(seal.exit_code, 0) << seal.err;
    const std::string connection[] = {"--url", sandbox.Url(), "--token-file", sandbox.TokenFile()};
    const ProgramRun stamp = Cli({"stamp", connection[0], connection[1], connection[2],
                                  connection[3], "--out", folder.Path() + "/out", sealed});
    ASSERT_EQ(stamp.exit_code, 0) << stamp.out << stamp.err;
    const std::string stamped = folder.Path() + "/out/sealed.xml";
    const ProgramRun verify = Cli({"verify", "--stamp-cert", stamp_cert, stamped});
    EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;
    EXPECT_NE(verify.out.find("passed  stamp_sello_sat"), std::string::npos) << verify.out;

    // The receiver's name changed after sealing: the sandbox refuses it.
    std::string edited = ReadFile(sealed);
    // The length is taken from the string because it counts bytes: in UTF-8 the é takes two, so
    // these 18 characters are 19 bytes.
    edited.replace(edited.find("Carlos Cortés Soto"), std::string("Carlos Cortés Soto").size(),
                   "Carlos Cortés");
    const ProgramRun refused =
        Cli({"stamp", "--no-validate", connection[0], connection[1], connection[2], connection[3],
             "--out", folder.Path() + "/out2", folder.Write("edited.xml", edited)});
    EXPECT_EQ(refused.exit_code, 3) << refused.out << refused.err;
    EXPECT_NE(refused.out.find("CFDI40102"), std::string::npos) << refused.out;
    // Checked first, it is not sent: the seal does not verify (302).
    const ProgramRun checked =
        Cli({"stamp", connection[0], connection[1], connection[2], connection[3], "--out",
             folder.Path() + "/out3", folder.Path() + "/edited.xml"});
    // Exit code 7 marks the program's own refusal, 3 above the sandbox's. The input is the
    // edited.xml written for the run before, so the two cannot be swapped.
    EXPECT_EQ(checked.exit_code, 7) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("refused by the rules: 302 "), std::string::npos) << checked.out;
}

}  // namespace
}  // namespace cfdi33::testing
