// cfdi33 seal and cfdi33 verify without a service: what they write, what
// they refuse and their exit codes.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cfdi33::testing {
namespace {

// Drives seal and verify as child processes through Cli and compares their exit codes, messages
// and output files with fixtures. The seal tests go through the fixture's Seal, which writes to
// one fixed path in a temporary folder, so a file at that path means that a run produced output.
// The verify tests start from a stamped document, edit a copy in memory and write it to that
// folder, leaving the fixtures as they are. Refusals of a single document are looked for on
// standard output, those of a whole run on standard error.
const std::string kProgram = CFDI33_CLI_PROGRAM;
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
const std::string kCacx = FixturePath("csd/CACX7605101P8_30001000000400002451");
const std::string kPasswordFile = FixturePath("csd/password.txt");
// Given to --stamp-cert; without it verify skips the checks of the stamp that need this
// certificate.
const std::string kAuthorityStampCert =
    FixturePath("cfdi/sat-certs/SPR190613I52_30001000000500003456.cer");

ProgramRun Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kProgram);
    return RunProgram(arguments);
}

// The search text is 8 characters long, so at + 8 is the first character of the value and the next
// quote closes it. For Sello="AB" with its leading space at 10, the closing quote is at 20 and 20
// + 1 - 10 = 11 characters go. The document must have the attribute: otherwise erase throws
// std::out_of_range.
std::string WithoutSello(std::string xml) {
    const auto at = xml.find(" Sello=\"");
    return xml.erase(at, xml.find('"', at + 8) + 1 - at);
}

// Changes the first occurrence only. If the text is missing, replace throws std::out_of_range, so
// a test cannot go on with an unedited document by mistake.
std::string Replaced(std::string xml, const std::string& from, const std::string& to) {
    return xml.replace(xml.find(from), from.size(), to);
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// and no sealed.xml.
class SealProgram : public ::testing::Test {
protected:
    // The certificate and the key are chosen separately so that a test can pair one issuer's
    // certificate with another's key.
    ProgramRun Seal(const std::string& input, const std::string& csd = kEku,
                    const std::string& key_csd = kEku) {
        // The sample's Fecha is long past: what is tested here is the
        // signing, the rules' checks are ValidateProgram's.
        return Cli({"seal", "--no-validate", "--cert", csd + ".cer", "--key", key_csd + ".key",
                    "--password-file", kPasswordFile, input, "-o", Output()});
    }
    std::string Output() const { return folder_.Path() + "/sealed.xml"; }

    TemporaryFolder folder_;
    // Still carries its Sello, so it serves both as input and as the expected result of sealing.
    const std::string sample_ =
        ReadFile(FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml"));
};

TEST_F(SealProgram, HelpOfBothSubcommands) {
    for (const char* command : {"seal", "verify"}) {
        const ProgramRun run = Cli({command, "--help"});
        EXPECT_EQ(run.exit_code, 0) << command;
        EXPECT_NE(run.out.find(std::string("cfdi33 ") + command), std::string::npos) << run.out;
    }
}

TEST_F(SealProgram, SealsTheUnsealedSampleToTheVerySameBytes) {
    const ProgramRun run = Seal(folder_.Write("in.xml", WithoutSello(sample_)));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Three comparisons stand together: the total size, everything outside the Sello, and the
    // start of the Sello attribute. The 60 characters taken are 8 of name and opening quote and 52
    // of the value.
    EXPECT_EQ(ReadFile(Output()).size(), sample_.size());
    EXPECT_EQ(WithoutSello(ReadFile(Output())), WithoutSello(sample_));
    EXPECT_NE(ReadFile(Output()).find(sample_.substr(sample_.find(" Sello=\""), 60)),
              std::string::npos);
    EXPECT_NE(run.out.find("CFDI 4.0  30001000000500003416  -> " + Output()), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("1 document(s): 1 sealed, 0 skipped, 0 failed"), std::string::npos);
    // Standard error stays empty here, so this certificate and date raise no warning.
    EXPECT_TRUE(run.err.empty()) << run.err;

    const ProgramRun verified = Cli({"verify", Output()});
    EXPECT_EQ(verified.exit_code, 0) << verified.out;
}

TEST_F(SealProgram, RefusalsNameTheReasonAndEndWithTheirCodes) {
    struct Case {
        const char* name;
        std::string xml;
        std::string csd;
        std::string key_csd;
        int exit_code;
        const char* message;
    };
    // The exit codes tell the causes apart: 5 when the certificate does not fit the issuer, 1 when
    // the document itself cannot be sealed.
    const std::vector<Case> cases = {
        {"another issuer's certificate", sample_, kCacx, kCacx, 5,
         "the certificate belongs to CACX7605101P8"},
        {"already stamped", ReadFile(FixturePath("cfdi/cfdi40-stamped-EKU9003173C9.xml")), kEku,
         kEku, 1, "already stamped"},
        {"not XML", "<cfdi:Comprobante", kEku, kEku, 1, "not well-formed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Seal(folder_.Write("in.xml", c.xml), c.csd, c.key_csd);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        // The cases share one output path, so a file left by one would also make the following
        // ones fail.
        EXPECT_FALSE(std::filesystem::exists(Output()));
    }
    // Told once, before any document, naming both files.
    const ProgramRun foreign_key = Seal(folder_.Write("in.xml", sample_), kEku, kCacx);
    EXPECT_EQ(foreign_key.exit_code, 5);
    EXPECT_NE(foreign_key.err.find("the private key " + kCacx +
                                   ".key does not belong to the certificate " + kEku + ".cer"),
              std::string::npos)
        << foreign_key.err;
    EXPECT_FALSE(std::filesystem::exists(Output()));

    // Calls Cli directly because Seal always passes --password-file. Leaving it out ends with 2,
    // apart from the codes 1 and 5 of the refusals above.
    const ProgramRun no_password = Cli({"seal", "--cert", kEku + ".cer", "--key", kEku + ".key",
                                        folder_.Write("in.xml", sample_), "-o", Output()});
    EXPECT_EQ(no_password.exit_code, 2);
}

TEST_F(SealProgram, WarnsWhenTheCertificateWasNotValidAtFecha) {
    // Moves the year back a century, so that 2024 would become 1924, and keeps the date
    // well-formed.
    const std::string early = Replaced(sample_, "Fecha=\"20", "Fecha=\"19");
    const ProgramRun run = Seal(folder_.Write("in.xml", early));
    // The date mismatch is a warning only: the document is sealed and the exit code stays 0.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("warning: the certificate was not valid at the document's date 19"),
              std::string::npos)
        << run.err;
}

TEST_F(SealProgram, VerifyReportsEachCheckAndFailsNamingTheOneThatBroke) {
    const std::string stamped = ReadFile(FixturePath("cfdi/cfdi40-stamped-EKU9003173C9.xml"));
    const ProgramRun good =
        Cli({"verify", "--stamp-cert", kAuthorityStampCert, folder_.Write("stamped.xml", stamped)});
    EXPECT_EQ(good.exit_code, 0) << good.out;
    for (const char* check : {"passed  seal:", "passed  certificate_number:",
                              "passed  stamp_sello_cfd:", "passed  stamp_sello_sat:"})
        EXPECT_NE(good.out.find(check), std::string::npos) << check << good.out;

    // Puts an X before the first Nombre value, which changes content covered by the issuer's seal
    // but leaves the stamp alone. That is why seal must fail below while stamp_sello_sat still
    // passes: the checks are reported independently of each other.
    const std::string edited = Replaced(stamped, "Nombre=\"", "Nombre=\"X");
    const ProgramRun bad = Cli({"verify", "--json", "--stamp-cert", kAuthorityStampCert,
                                folder_.Write("edited.xml", edited)});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.out.find("\"valid\":false"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("{\"check\":\"seal\",\"passed\":false"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("{\"check\":\"stamp_sello_sat\",\"passed\":true"), std::string::npos)
        << bad.out;

    const ProgramRun unknown = Cli({"verify", folder_.Write("x.xml", "<a/>")});
    // A well-formed document of another kind gets the same exit code as a failed check; the
    // message on standard error tells them apart.
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.err.find("not a document of a known kind"), std::string::npos) << unknown.err;
}

TEST_F(SealProgram, VerifyWithoutTheStampingCertificateSkipsTheStampsSealAndSaysSo) {
    const std::string stamped = ReadFile(FixturePath("cfdi/cfdi40-stamped-EKU9003173C9.xml"));
    const std::string file = folder_.Write("stamped.xml", stamped);
    const ProgramRun text = Cli({"verify", file});
    // Skipped checks do not count as failures, so the exit code is 0. The closing line says that
    // no check failed and names those not made, rather than claiming that everything passed.
    EXPECT_EQ(text.exit_code, 0) << text.out << text.err;
    for (const char* line :
         {"  passed  seal:", "  skipped stamp_certificate_number: no --stamp-cert given\n",
          "  skipped stamp_sello_sat: no --stamp-cert given\n",
          "no check failed; skipped: stamp_certificate_number, stamp_sello_sat (no --stamp-cert "
          "given)\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
    EXPECT_EQ(text.out.find("FAILED"), std::string::npos) << text.out;

    const ProgramRun json = Cli({"verify", "--json", file});
    EXPECT_EQ(json.exit_code, 0);
    // In JSON, valid means that no check failed and complete that none was skipped. A skipped
    // check also has passed set to false, so a reader needs status to tell it from a failed one.
    for (const char* field :
         {"{\"kind\":\"verify_report\",", "\"type\":\"CFDI_4_0\",\"valid\":true,\"complete\":false",
          "{\"check\":\"seal\",\"passed\":true,\"status\":\"passed\"",
          "{\"check\":\"stamp_sello_sat\",\"passed\":false,\"status\":\"skipped\",\"reason\":"
          "\"no --stamp-cert given\"}",
          "\"skipped\":[{\"check\":\"stamp_certificate_number\""})
        EXPECT_NE(json.out.find(field), std::string::npos) << field << "\n" << json.out;

    // A check that fails still fails the run when others are skipped.
    const ProgramRun edited =
        Cli({"verify", "--json",
             folder_.Write("edited.xml", Replaced(stamped, "Nombre=\"", "Nombre=\"X"))});
    EXPECT_EQ(edited.exit_code, 1);
    // Both fields are false here: the seal failed, and the checks needing the stamp certificate
    // were still not made.
    EXPECT_NE(edited.out.find("\"valid\":false,\"complete\":false"), std::string::npos)
        << edited.out;
    EXPECT_NE(edited.out.find("{\"check\":\"seal\",\"passed\":false,\"status\":\"failed\""),
              std::string::npos)
        << edited.out;

    // With every check made the list of skipped checks is empty.
    const ProgramRun complete =
        Cli({"verify", "--json", "--stamp-cert", kAuthorityStampCert, file});
    EXPECT_EQ(complete.exit_code, 0);
    EXPECT_NE(complete.out.find("\"valid\":true,\"complete\":true"), std::string::npos)
        << complete.out;
    // The key is present even when nothing was skipped, with an empty list as its value.
    EXPECT_NE(complete.out.find("\"skipped\":[]}"), std::string::npos) << complete.out;
    EXPECT_EQ(complete.out.find("\"status\":\"skipped\""), std::string::npos) << complete.out;
}

}  // namespace
}  // namespace cfdi33::testing
