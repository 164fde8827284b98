// cfdi33 validate, and seal's check before it signs: what the tool answers
// for documents the stamping service would stamp or refuse, in text and JSON,
// one at a time or many, and with the date, the registry and the catalogs the
// caller gives.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
// A path without its extension: Seal appends ".cer" for the certificate and ".key" for the private
// key, so the two files must share this stem.
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
const std::string kPasswordFile = FixturePath("csd/password.txt");
// Two hours after the fixture's Fecha (2024-01-10T10:00:00), central Mexico time.
const std::string kInWindow = "2024-01-10T12:00:00";

// Runs the program with the given arguments and waits for its output and exit code. Standard input
// is /dev/null unless a file is named, so a run that reads it meets end of file at once and does
// not wait on a terminal.
ProgramRun Cli(std::vector<std::string> arguments, const std::string& stdin_file = "/dev/null") {
    arguments.insert(arguments.begin(), kProgram);
    return RunProgram(arguments, {}, stdin_file);
}

// Changes the first occurrence only. A missing text throws, since otherwise a changed fixture
// would leave the document as it was and a test would run on the wrong input.
std::string Replaced(std::string xml, const std::string& from, const std::string& to) {
    const auto at = xml.find(from);
    if (at == std::string::npos) throw std::runtime_error("fixture lacks " + from);
    return xml.replace(at, from.size(), to);
}

// The part of a JSON line from "key": up to the next key of the record's top
// level that the tool writes after it.
std::string JsonList(const std::string& line, const std::string& key, const std::string& next) {
    // The result starts at the quoted key itself, so callers can compare from position 0: with
    // "findings" and "not_checked", an empty list comes back as "findings":[], with its trailing
    // comma.
    const auto begin = line.find("\"" + key + "\":[");
    // The search starts at begin, so an earlier key of the same name is not taken. If next is
    // absent, end is npos and the huge length makes substr run to the end of the line; if key is
    // absent, the result is empty.
    const auto end = line.find("\"" + next + "\":", begin);
    return begin == std::string::npos ? std::string() : line.substr(begin, end - begin);
}

// Holds one good invoice and variants of it that each break one thing, so a test can tell which
// rule answered. The variants are built from invoice_ by their initialisers, and members are
// initialised in declaration order, so invoice_ must stay above them.
class ValidateProgram : public ::testing::Test {
protected:
    // Leaves the seal checks out, because the documents here are unsealed and would be refused for
    // that before the rule under test could decide the exit code. A test that wants those checks
    // calls Cli directly.
    ProgramRun Validate(std::vector<std::string> arguments,
                        const std::string& stdin_file = "/dev/null") {
        arguments.insert(arguments.begin(), {"validate", "--no-seal-check"});
        return Cli(arguments, stdin_file);
    }

    // GoogleTest builds a new fixture object for each test, so tests can reuse names such as
    // invoice.xml without meeting each other's files.
    TemporaryFolder folder_;
    // Unsealed; every rule passes on it.
    const std::string invoice_ = ReadFile(FixturePath("validation/cfdi40-ingreso.xml"));
    // A SubTotal that is not the sum of the concepts' Importe.
    const std::string wrong_subtotal_ =
        Replaced(invoice_, "SubTotal=\"1500.00\"", "SubTotal=\"1500.01\"");
    // Fecha ten days before the stamping time given.
    const std::string too_old_ =
        Replaced(invoice_, "Fecha=\"2024-01-10T10:00:00\"", "Fecha=\"2023-12-31T10:00:00\"");
    // An attribute the schema does not have.
    const std::string off_schema_ =
        Replaced(invoice_, " Serie=\"A\"", " Serie=\"A\" Color=\"red\"");
};

TEST_F(ValidateProgram, AValidDocumentPassesInTextAndJson) {
    const std::string file = folder_.Write("invoice.xml", invoice_);
    const ProgramRun text = Validate({"--now", kInWindow, file});
    EXPECT_EQ(text.exit_code, 0) << text.out << text.err;
    EXPECT_NE(text.out.find("valid    " + file + "  CFDI 4.0"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1 document(s): 1 valid, 0 skipped, 0 failed"), std::string::npos);

    const ProgramRun json = Validate({"--json", "--now", kInWindow, file});
    EXPECT_EQ(json.exit_code, 0) << json.out;
    EXPECT_TRUE(EveryLineIsAJsonObject(json.out)) << json.out;
    // at(0) throws when no line matches, which GoogleTest reports as a failure of this test; an
    // index of [0] would be undefined on an empty vector.
    const std::string line = LinesWith(json.out, "\"file\":").at(0);
    EXPECT_EQ(JsonString(line, "result"), "valid");
    EXPECT_NE(line.find("\"valid\":true,\"findings\":[]"), std::string::npos) << line;
}

// Each case is run in text and in JSON, and both must put the same code first and end with 7.
TEST_F(ValidateProgram, RefusalsNameTheAuthoritysCodeFirstAndEndWithExitCode7) {
    struct Case {
        const char* name;
        std::string xml;
        std::string now;
        const char* first_code;
        // Null where the case makes no claim about the attribute; the comparison below is then
        // left out.
        const char* attribute;
    };
    // The first case keeps the time inside the window, so only the schema can refuse it. The
    // second uses the good invoice and moves the clock: from 2024-01-10T10:00:00 to
    // 2024-01-14T10:00:01 is 96 hours and one second, past the 72 allowed.
    const Case cases[] = {
        {"off the schema", off_schema_, kInWindow, "301", nullptr},
        {"Fecha more than 72 hours before the stamping time", invoice_, "2024-01-14T10:00:01",
         "401", "Fecha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder_.Write("invoice.xml", c.xml);
        const ProgramRun text = Validate({"--now", c.now, file});
        EXPECT_EQ(text.exit_code, 7) << text.out << text.err;
        // The expected text runs across the line break, so it matches only if the code is the
        // first finding under the document's own line.
        EXPECT_NE(text.out.find("invalid  " + file + "  CFDI 4.0\n  " + c.first_code + "  "),
                  std::string::npos)
            << text.out;
        EXPECT_NE(text.out.find("1 document(s): 0 valid, 0 skipped, 1 failed"), std::string::npos);

        const ProgramRun json = Validate({"--json", "--now", c.now, file});
        EXPECT_EQ(json.exit_code, 7);
        EXPECT_TRUE(EveryLineIsAJsonObject(json.out)) << json.out;
        // The summary repeats a failed document's result, so more than one line can match; the
        // first is the document's own.
        const std::string line = LinesWith(json.out, "\"result\":\"invalid\"").at(0);
        EXPECT_NE(line.find("\"exit_code\":7"), std::string::npos) << line;
        const std::string findings = JsonList(line, "findings", "not_checked");
        // Position 0 is where JsonList starts its result, so this holds only when the code belongs
        // to the first finding in the list.
        ASSERT_EQ(findings.find(std::string("\"findings\":[{\"code\":\"") + c.first_code + "\""),
                  0u)
            << line;
        // Every field of a finding is there; the message is the rule book's.
        EXPECT_FALSE(JsonString(findings, "message").empty()) << findings;
        // rfind with position 0 can match only at the start, which makes this a prefix test: the
        // node may be the root or anything below it.
        EXPECT_EQ(JsonString(findings, "node").rfind("/cfdi:Comprobante", 0), 0u) << findings;
        if (c.attribute) {
            EXPECT_EQ(JsonString(findings, "attribute"), c.attribute);
        }
        EXPECT_NE(findings.find("\"expected\":"), std::string::npos);
        EXPECT_NE(findings.find("\"found\":"), std::string::npos);
    }
}

TEST_F(ValidateProgram, TheMatrixsCodesFollowTheGeneralChecks) {
    const std::string file = folder_.Write("invoice.xml", wrong_subtotal_);
    const ProgramRun run = Validate({"--now", kInWindow, file});
    EXPECT_EQ(run.exit_code, 7) << run.out;
    EXPECT_NE(run.out.find("invalid  " + file + "  CFDI 4.0\n  CFDI40108  "), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("/cfdi:Comprobante/@SubTotal: expected "), std::string::npos) << run.out;
    // Out of the date window as well: 401 comes first.
    const ProgramRun both = Validate({"--json", "--now", "2024-01-20T10:00:00", file});
    // The opening bracket ties 401 to the first place: the time given is ten days after Fecha. The
    // next check has no bracket, so CFDI40108 may stand anywhere in the list.
    EXPECT_NE(both.out.find("\"findings\":[{\"code\":\"401\""), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("{\"code\":\"CFDI40108\""), std::string::npos) << both.out;
}

// The limit is inclusive. Fecha 2024-01-10T10:00:00 plus 72 hours is 2024-01-13T10:00:00, which
// still passes, and one second more is refused. The pairs below hold both sides of that edge for
// each way of writing the time.
TEST_F(ValidateProgram, TheStampingTimeOfNowDecidesTheDateWindow) {
    const std::string file = folder_.Write("invoice.xml", invoice_);
    // Fecha is the local time of the place of issue, a postal code of
    // Hidalgo, on central time: 72 hours back from the stamping time.
    EXPECT_EQ(Validate({"--now", "2024-01-13T10:00:00", file}).exit_code, 0);
    EXPECT_EQ(Validate({"--now", "2024-01-13T10:00:01", file}).exit_code, 7);
    // The same instants written in UTC.
    EXPECT_EQ(Validate({"--now", "2024-01-13T16:00:00Z", file}).exit_code, 0);
    // Central time is six hours behind UTC, so 16:00:01Z is 10:00:01 at the place of issue, one
    // second too late. The next line writes that same instant with its offset.
    EXPECT_EQ(Validate({"--now", "2024-01-13T16:00:01Z", file}).exit_code, 7);
    EXPECT_EQ(Validate({"--now", "2024-01-13T10:00:01-06:00", file}).exit_code, 7);
    const ProgramRun bad = Validate({"--now", "yesterday", file});
    // A time that cannot be read is a usage error with its own code, distinct from the 7 of a
    // refused document, and the message must name the option.
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.err.find("--now"), std::string::npos) << bad.err;
}

TEST_F(ValidateProgram, AFolderAndStandardInputInOneRunOnSeveralJobs) {
    TemporaryFolder documents;
    documents.Write("a-valid.xml", invoice_);
    documents.Write("b-old.xml", too_old_);
    documents.Write("c-valid.xml", Replaced(invoice_, "Folio=\"1001\"", "Folio=\"1002\""));
    documents.Write("notes.txt", "not a document");
    // Written to folder_ and not to documents: inside the folder being checked it would be picked
    // up by name as well as through standard input, and the totals would be off by one.
    const std::string piped = folder_.Write("piped.xml", off_schema_);
    const ProgramRun run =
        Validate({"--json", "--jobs", "3", "--now", kInWindow, documents.Path(), "-"}, piped);
    EXPECT_EQ(run.exit_code, 7) << run.out << run.err;
    EXPECT_TRUE(EveryLineIsAJsonObject(run.out)) << run.out;
    // One line per document (the summary repeats the failures in its own).
    EXPECT_EQ(LinesWith(run.out, "\"result\":\"valid\"").size(), 2u) << run.out;
    // Two refused documents, b-old.xml and standard input, give two lines, and the summary that
    // repeats them is the third.
    EXPECT_EQ(LinesWith(run.out, "\"result\":\"invalid\"").size(), 3u) << run.out;
    const std::string summary = LinesWith(run.out, "\"kind\":\"validate_summary\"").at(0);
    // The four are the three XML files and standard input. notes.txt is left out of the count
    // altogether, not reported as skipped.
    EXPECT_NE(summary.find("\"total\":4,\"valid\":2,\"skipped\":0,\"failed\":2"), std::string::npos)
        << summary;
    const std::string stdin_line = LinesWith(run.out, "\"file\":\"-\"").at(0);
    EXPECT_NE(stdin_line.find("\"findings\":[{\"code\":\"301\""), std::string::npos) << stdin_line;
    const std::string old = LinesWith(run.out, "b-old.xml").at(0);
    EXPECT_NE(old.find("\"findings\":[{\"code\":\"401\""), std::string::npos) << old;
}

// Follows code 402 through its three states: listed under not_checked without a registry, gone
// from that list when the registry has the issuer, and a finding when it does not.
TEST_F(ValidateProgram, ARegistryTurnsRulesNotCheckedIntoCheckedOnes) {
    const std::string file = folder_.Write("invoice.xml", invoice_);
    const ProgramRun without = Validate({"--json", "--now", kInWindow, file});
    ASSERT_EQ(without.exit_code, 0) << without.out;
    const std::string unchecked =
        JsonList(LinesWith(without.out, "\"file\":").at(0), "not_checked", "notes");
    // 402: whether the issuer is one the registry lists.
    EXPECT_NE(unchecked.find("{\"code\":\"402\",\"reason\":\""), std::string::npos) << unchecked;
    // The reason has to tell the user which option would get the rule checked.
    EXPECT_NE(unchecked.find("--registry"), std::string::npos) << unchecked;
    const ProgramRun text = Validate({"--verbose", "--now", kInWindow, file});
    EXPECT_NE(text.out.find("\n  not checked  402: "), std::string::npos) << text.out;

    // This file opens with a # heading line and others.csv below has none, so both forms are read.
    const std::string registry =
        folder_.Write("registry.csv",
                      "# RFC,EstatusRegistro,SNCF,Subcontratacion,CodigoPostal,Regimenes,Nombre\n"
                      "EKU9003173C9,1,No,No,42501,601,ESCUELA KEMPER URGATE\n"
                      "URE180429TM6,1,No,No,86991,601,UNIVERSIDAD ROBOTICA ESPAÑOLA\n");
    const ProgramRun with = Validate({"--json", "--now", kInWindow, "--registry", registry, file});
    EXPECT_EQ(with.exit_code, 0) << with.out;
    EXPECT_EQ(JsonList(LinesWith(with.out, "\"file\":").at(0), "not_checked", "notes")
                  .find("\"code\":\"402\""),
              std::string::npos)
        << with.out;
    // Checked, the rule refuses an issuer the registry does not list.
    const std::string others = folder_.Write(
        "others.csv", "URE180429TM6,1,No,No,86991,601,UNIVERSIDAD ROBOTICA ESPAÑOLA\n");
    // Same invoice and time as the passing run; only the registry differs, so the refusal comes
    // from the missing issuer row.
    const ProgramRun refused = Validate({"--json", "--now", kInWindow, "--registry", others, file});
    EXPECT_EQ(refused.exit_code, 7) << refused.out;
    EXPECT_NE(refused.out.find("\"findings\":[{\"code\":\"402\""), std::string::npos)
        << refused.out;

    const ProgramRun malformed = Validate(
        {"--now", kInWindow, "--registry", folder_.Write("bad.csv", "EKU9003173C9\n"), file});
    // A row with only the RFC makes the registry unusable, so the run ends with 1 and not with the
    // 7 that would blame the invoice.
    EXPECT_EQ(malformed.exit_code, 1);
    EXPECT_NE(malformed.err.find("--registry"), std::string::npos) << malformed.err;
}

TEST_F(ValidateProgram, TheSealChecksRunUnlessLeftOut) {
    // The fixture is not sealed: with the seal checks it is refused.
    const std::string file = folder_.Write("invoice.xml", invoice_);
    // Goes through Cli because Validate would add --no-seal-check. The two runs differ in that
    // option alone, so it accounts for the change from 7 to 0.
    const ProgramRun run = Cli({"validate", "--now", kInWindow, file});
    EXPECT_EQ(run.exit_code, 7) << run.out;
    EXPECT_EQ(Cli({"validate", "--no-seal-check", "--now", kInWindow, file}).exit_code, 0);
}

// Adds sealing to the shared documents. Seal supplies the certificate, key and password file but
// no time and no --no-validate, so each test states how the check before signing should go.
class SealValidation : public ValidateProgram {
protected:
    ProgramRun Seal(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"seal", "--cert", kEku + ".cer", "--key",
                                             kEku + ".key", "--password-file", kPasswordFile});
        return Cli(arguments);
    }
};

TEST_F(SealValidation, ADocumentThatWouldBeRefusedIsNotSealedUnlessToldSo) {
    const std::string input = folder_.Write("old.xml", too_old_);
    const std::string output = folder_.Path() + "/sealed.xml";
    // Fecha here is 2023-12-31T10:00:00, ten days and two hours before the time given, so the date
    // rule refuses it.
    const ProgramRun refused = Seal({"--now", kInWindow, input, "-o", output});
    EXPECT_EQ(refused.exit_code, 7) << refused.out << refused.err;
    EXPECT_NE(refused.out.find("failed   " + input + ": refused by the rules: 401 "),
              std::string::npos)
        << refused.out;
    // Must come before the forced run, which writes to this same path.
    EXPECT_FALSE(std::filesystem::exists(output));

    const ProgramRun forced = Seal({"--no-validate", input, "-o", output});
    EXPECT_EQ(forced.exit_code, 0) << forced.out << forced.err;
    EXPECT_TRUE(std::filesystem::exists(output));

    // The valid one is sealed and then passes with its seal checked too.
    const std::string valid = folder_.Write("valid.xml", invoice_);
    const std::string sealed = folder_.Path() + "/valid-sealed.xml";
    // An assertion that stops the test, since the next run reads the file this one writes.
    ASSERT_EQ(Seal({"--now", kInWindow, valid, "-o", sealed}).exit_code, 0);
    // Without --no-seal-check, so the new seal is itself verified; the unsealed invoice fails this
    // same command.
    const ProgramRun checked = Cli({"validate", "--now", kInWindow, sealed});
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
}

// One bad document among seven must not hold back the rest: six are sealed, the bad one is
// reported with its finding, and the whole run still ends with 7.
TEST_F(SealValidation, InABatchOfWorkersTheRefusedDocumentFailsAndTheOthersAreSealed) {
    TemporaryFolder documents;
    for (int i = 0; i < 6; ++i)
        documents.Write(
            "doc-" + std::to_string(i) + ".xml",
            Replaced(invoice_, "Folio=\"1001\"", "Folio=\"B" + std::to_string(i) + "\""));
    documents.Write("doc-wrong.xml", off_schema_);
    // The test does not create this folder, so the program has to. It lies outside documents,
    // which keeps sealed files from mixing with the inputs.
    const std::string out = folder_.Path() + "/out";
    const ProgramRun run =
        Seal({"--json", "--jobs", "3", "--now", kInWindow, "--out", out, documents.Path()});
    EXPECT_EQ(run.exit_code, 7) << run.out << run.err;
    EXPECT_EQ(LinesWith(run.out, "\"result\":\"sealed\"").size(), 6u) << run.out;
    const std::string failed = LinesWith(run.out, "doc-wrong.xml").at(0);
    EXPECT_EQ(JsonString(failed, "result"), "failed");
    EXPECT_NE(failed.find("\"exit_code\":7"), std::string::npos) << failed;
    EXPECT_NE(failed.find("\"findings\":[{\"code\":\"301\""), std::string::npos) << failed;
    // Outputs keep their input's name, so the refused document can be looked for directly;
    // doc-5.xml, the last of the good ones, shows that the folder was written to.
    EXPECT_FALSE(std::filesystem::exists(out + "/doc-wrong.xml"));
    EXPECT_TRUE(std::filesystem::exists(out + "/doc-5.xml"));
}

}  // namespace
}  // namespace cfdi33::testing
