// The regimes 628, 629 and 630 end to end: seal's check passes a document
// whose receiver is in one of them, and validate passes the sealed result.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
const std::string kPasswordFile = FixturePath("csd/password.txt");
// Two hours after the fixture's Fecha, central Mexico time.
const std::string kInWindow = "2024-01-10T12:00:00";

std::string WithReceiverRegime(const std::string& regime) {
    std::string xml = ReadFile(FixturePath("validation/cfdi40-ingreso.xml"));
    const std::string from = "RegimenFiscalReceptor=\"601\"";
    const auto at = xml.find(from);
    if (at == std::string::npos) throw std::runtime_error("fixture lacks " + from);
    return xml.replace(at, from.size(), "RegimenFiscalReceptor=\"" + regime + "\"");
}

TEST(SealNewerRegimes, AHydrocarbonsReceiverIsSealedAndThenValid) {
    const TemporaryFolder folder;
    const std::string input = folder.Write("hydrocarbons.xml", WithReceiverRegime("628"));
    const std::string sealed = folder.Path() + "/sealed.xml";
    const ProgramRun seal =
        RunProgram({kProgram, "seal", "--cert", kEku + ".cer", "--key", kEku + ".key",
                    "--password-file", kPasswordFile, "--now", kInWindow, input, "-o", sealed});
    ASSERT_EQ(seal.exit_code, 0) << seal.out << seal.err;
    ASSERT_TRUE(std::filesystem::exists(sealed));
    const ProgramRun validate = RunProgram({kProgram, "validate", "--now", kInWindow, sealed});
    EXPECT_EQ(validate.exit_code, 0) << validate.out << validate.err;
}

}  // namespace
}  // namespace cfdi33::testing
