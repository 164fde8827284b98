// --json for every input: a document the service has no name for (a file
// that is not XML, empty, cut off or of an unknown root, a standalone
// TimbreFiscalDigital) has the type null, and where the JSON goes to stderr
// (-o -) nothing else goes there. Every run here is checked against the
// output schema by RunProgram, and the JSON stream line by line.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/SealArguments.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
const std::string kPasswordFile = FixturePath("csd/password.txt");

ProgramRun Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kProgram);
    return RunProgram(arguments);
}

// The lines that are records of kind, not those that hold one (a summary's
// failures).
std::vector<std::string> Records(const std::string& out, const std::string& kind) {
    std::vector<std::string> records;
    for (const std::string& line : LinesWith(out, ""))
        if (line.rfind("{\"kind\":\"" + kind + "\"", 0) == 0) records.push_back(line);
    return records;
}

ProgramRun Seal(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = SealArguments(arguments);
    command.insert(command.begin(), {kProgram, "--json"});
    return RunProgram(command);
}

struct Input {
    const char* name;
    std::string content;
};

std::vector<Input> InputsOfNoWireType() {
    const std::string invoice = ReadFile(FixturePath("validation/cfdi40-ingreso.xml"));
    return {
        {"not XML", "this is not a document\n"},
        {"empty", ""},
        {"cut off", invoice.substr(0, invoice.size() / 2)},
        {"unknown root", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Factura Version=\"1.0\"/>"},
        {"CFDI of an unknown version",
         "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"9.9\"/>"},
        {"standalone stamp", ReadFile(FixturePath("cfdi/tfd11-standalone.xml"))},
    };
}

TEST(JsonStream, ADocumentTheServiceHasNoNameForHasTheTypeNull) {
    TemporaryFolder folder;
    for (const Input& input : InputsOfNoWireType()) {
        SCOPED_TRACE(input.name);
        const std::string file = folder.Write("input.xml", input.content);
        const ProgramRun validate = Cli({"--json", "validate", "--no-seal-check", file});
        const std::vector<std::string> results = Records(validate.out, "validate_result");
        ASSERT_EQ(results.size(), 1u) << validate.out << validate.err;
        EXPECT_NE(results[0].find("\"type\":null,"), std::string::npos) << results[0];
        EXPECT_EQ(results[0].find("CFDI_"), std::string::npos) << results[0];

        const ProgramRun seal = Seal({"-o", folder.Path() + "/sealed.xml", file});
        EXPECT_NE(seal.exit_code, 0) << seal.out;
        const ProgramRun verify = Cli({"--json", "verify", file});
        EXPECT_EQ(verify.out.find("CFDI_"), std::string::npos) << verify.out;
    }
    // The standalone stamp is read and verified: its report has the type null.
    const ProgramRun stamp = Cli({"--json", "verify", FixturePath("cfdi/tfd11-standalone.xml")});
    EXPECT_NE(stamp.out.find("\"kind\":\"verify_report\""), std::string::npos) << stamp.out;
    EXPECT_NE(stamp.out.find("\"type\":null,"), std::string::npos) << stamp.out;
}

TEST(JsonStream, WithTheDocumentOnStandardOutputStderrHoldsOnlyJson) {
    TemporaryFolder folder;
    // Dated after the test certificate's validity: sealing warns.
    std::string late = ReadFile(FixturePath("validation/cfdi40-ingreso.xml"));
    late.replace(late.find("Fecha=\"2024-01-10T10:00:00\""), 27, "Fecha=\"2031-01-10T10:00:00\"");
    const std::string input = folder.Write("late.xml", late);

    const ProgramRun sealed = Seal({"-o", "-", input});
    EXPECT_EQ(sealed.exit_code, 0) << sealed.err;
    EXPECT_EQ(sealed.out.rfind("<?xml", 0), 0u) << sealed.out.substr(0, 80);
    EXPECT_TRUE(EveryLineIsAJsonObject(sealed.err)) << sealed.err;
    const std::vector<std::string> results = Records(sealed.err, "seal_result");
    ASSERT_EQ(results.size(), 1u) << sealed.err;
    EXPECT_NE(results[0].find("\"warnings\":[\"the certificate was not valid at the document's "
                              "date 2031-01-10T10:00:00"),
              std::string::npos)
        << results[0];
    // Written to a file, the JSON is stdout's and the warning is told on
    // stderr for people as well.
    const ProgramRun to_file = Seal({"-o", folder.Path() + "/sealed.xml", input});
    EXPECT_NE(to_file.err.find("cfdi33: warning: the certificate was not valid"), std::string::npos)
        << to_file.err;

    // A run that fails as a whole: its failure record alone, on stderr.
    const std::string other = FixturePath("csd/CACX7605101P8_30001000000400002451");
    const ProgramRun failed =
        RunProgram({kProgram, "--json", "seal", "--cert",
                    FixturePath("csd/EKU9003173C9_30001000000500003416.cer"), "--key",
                    other + ".key", "--password-file", kPasswordFile, "-o", "-", input});
    EXPECT_EQ(failed.exit_code, 5) << failed.err;
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(EveryLineIsAJsonObject(failed.err)) << failed.err;
    EXPECT_NE(failed.err.find("\"kind\":\"failure\""), std::string::npos) << failed.err;

    // So does a command line that does not parse.
    const ProgramRun usage = Seal({"--no-such-option", "-o", "-", input});
    EXPECT_EQ(usage.exit_code, 2) << usage.err;
    EXPECT_EQ(usage.out, "");
    EXPECT_TRUE(EveryLineIsAJsonObject(usage.err)) << usage.err;
    EXPECT_NE(usage.err.find("--no-such-option"), std::string::npos) << usage.err;
}

TEST(JsonStream, ASignedDocumentOnStandardOutputCarriesTheExpiredCertificatesWarning) {
    // A test certificate of the authority that expired long ago.
    const std::string expired = FixturePath("csd/EKU9003173C9_30001000000400002434");
    const ProgramRun run = Cli({"--json", "sign-cancel", "--cert", expired + ".cer", "--key",
                                expired + ".key", "--password-file", kPasswordFile, "--uuid",
                                "9CE8FBA9-4B0C-4F3B-8A73-2C1E2B0C9D11", "-o", "-"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.rfind("<?xml", 0), 0u) << run.out.substr(0, 80);
    EXPECT_TRUE(EveryLineIsAJsonObject(run.err)) << run.err;
    EXPECT_NE(run.err.find("\"warnings\":[\"the certificate "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace cfdi33::testing
