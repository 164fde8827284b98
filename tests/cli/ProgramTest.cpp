// The cfdi33 program without a service: arguments, exit codes, help, and the
// subcommands that work locally (cert, sign-cancel, sign-answer).
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
// kEku and kHe are paths without an extension. The tests add .cer or .key, and get a certificate
// and key that don't match by taking one from each.
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
// This pair serves two more purposes: its RFC contains an ampersand, which has to be escaped in
// XML, and its certificate ended in 2023, so signing with it today brings a warning.
const std::string kHe = FixturePath("csd/H&E951128469_30001000000400002463");
// The same password opens both keys, so a crossed pair fails for the mismatch and not for the
// password. Some cases also pass this file as a token file, where the run has to fail before the
// token matters.
const std::string kPasswordFile = FixturePath("csd/password.txt");
const std::string kUuid = "6F35D3B5-3651-5370-BC2C-14CDBE384CD7";

// The arguments are taken by value because the program's path is put in front of them. Callers
// pass just the subcommand and its options.
ProgramRun Cli(std::vector<std::string> arguments,
               const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    arguments.insert(arguments.begin(), kProgram);
    return RunProgram(arguments, environment);
}

TEST(Program, HelpForEverySubcommand) {
    for (const char* command : {"stamp", "sign-cancel", "sign-answer", "cancel", "answer", "status",
                                "pending", "rfc", "exchange-rate", "postal-date", "cert"}) {
        // Help has to win over missing options: stamp without --out is a usage error with code 2
        // further down, yet with --help it ends with 0.
        const ProgramRun run = Cli({command, "--help"});
        EXPECT_EQ(run.exit_code, 0) << command;
        EXPECT_NE(run.out.find(std::string("cfdi33 ") + command), std::string::npos)
            << command << run.out;
        EXPECT_NE(run.out.find("Exit codes"), std::string::npos) << command;
    }
}

// The exit codes come one a line, each line short enough for a terminal.
TEST(Program, HelpListsTheExitCodesOneALine) {
    const ProgramRun run = Cli({"--help"});
    ASSERT_EQ(run.exit_code, 0);
    // The block checked runs from this heading to the closing hint. Both finds are asserted before
    // use, since substr throws when it starts at npos.
    const size_t start = run.out.find("Exit codes:\n");
    ASSERT_NE(start, std::string::npos) << run.out;
    const size_t end = run.out.find("Run cfdi33 help", start);
    ASSERT_NE(end, std::string::npos) << run.out;
    std::istringstream block(run.out.substr(start, end - start));
    size_t codes = 0;
    for (std::string line; std::getline(block, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        // Codes are right-aligned in five columns with two spaces after them, so 130 has two
        // leading spaces where the single digits have four. rfind with position 0 matches at the
        // start of a line only, which keeps numbers inside the descriptions out of the count.
        for (const char* code : {"    0  ", "    1  ", "    2  ", "    3  ", "    4  ", "    5  ",
                                 "    6  ", "    7  ", "  130  "})
            codes += line.rfind(code, 0) == 0;
    }
    EXPECT_EQ(codes, 9u) << run.out;
}

TEST(Program, UsageErrorsEndWithCode2AndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Empty values hide a URL or token set in the environment of whoever runs the tests, and the
    // program treats them as absent. Without this the cases for a missing URL and a missing token
    // could get past the check they are meant for.
    const std::vector<std::pair<std::string, std::string>> no_connection{{"CFDI33_URL", ""},
                                                                         {"CFDI33_TOKEN", ""}};
    // Each command line is complete up to the point it tests, so that the expected complaint is
    // the one reached: rfc has its URL and lacks the token, while stamp has its --out and lacks
    // the URL. For sign-answer, neither and both of --accept and --reject are separate cases with
    // separate messages.
    const Case cases[] = {
        {{}, "subcommand is required"},
        {{"frobnicate"}, "frobnicate"},
        {{"stamp", "a.xml"}, "--out"},
        {{"stamp", "--out", "/tmp", "--jobs", "0", "a.xml"}, "--jobs"},
        {{"stamp", "--out", "/tmp", "a.xml"}, "no service URL"},
        {{"rfc", "--url", "http://127.0.0.1:9", "EKU9003173C9"}, "no access token"},
        {{"exchange-rate", "--currency", "USD"}, "--date"},
        {{"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
          kPasswordFile, "-u", "not-a-uuid", "-o", "/tmp/x.xml"},
         "not a UUID"},
        {{"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
          kPasswordFile, "-u", kUuid, "--reason", "01", "-o", "/tmp/x.xml"},
         "--replacement"},
        {{"sign-answer", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
          kPasswordFile, "-u", kUuid, "--pac-rfc", "SBX010101AB1", "-o", "/tmp/x.xml"},
         "--accept or --reject"},
        {{"sign-answer", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
          kPasswordFile, "-u", kUuid, "--pac-rfc", "SBX010101AB1", "--accept", "--reject", "-o",
          "/tmp/x.xml"},
         "excludes"},
        {{"cert", kEku + ".cer", "--key", kEku + ".key"}, "no key password"},
        {{"status", "--url", "http://127.0.0.1:9", "--uuid", kUuid}, "needs a stamped document"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Cli(c.arguments, no_connection);
        // The whole command line is joined for the failure message. The first case has no
        // arguments at all, so naming a case by its first argument would not work here.
        std::string shown;
        for (const auto& a : c.arguments) shown += a + " ";
        EXPECT_EQ(run.exit_code, 2) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
    }
}

TEST(Program, CertShowsTheCsdAndChecksItsKey) {
    // This certificate has expired, and the code is still 0: cert describes what it is given, and
    // expiry is no failure. The ampersand appears unescaped in text output.
    const ProgramRun text =
        Cli({"cert", kHe + ".cer", "--key", kHe + ".key", "--password-file", kPasswordFile});
    EXPECT_EQ(text.exit_code, 0) << text.err;
    for (const char* expected :
         {"rfc: H&E951128469", "name: HERRERIA & ELECTRICOS S DE CV",
          "certificate_number: 30001000000400002463", "valid_from: 2019-06-20T20:55:08Z",
          "valid_to: 2023-06-20T20:55:08Z", "key_matches: yes"}) {
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
    }

    // The three fields are compared as one string, so their order and the absence of spaces
    // between them are part of what is expected.
    const ProgramRun json = Cli({"cert", "--json", kEku + ".cer"});
    EXPECT_EQ(json.exit_code, 0);
    EXPECT_NE(json.out.find("\"rfc\":\"EKU9003173C9\",\"name\":\"ESCUELA KEMPER URGATE SA DE CV\","
                            "\"certificate_number\":\"30001000000500003416\""),
              std::string::npos)
        << json.out;

    // A mismatch is told twice: the report on stdout is still printed with its answer, and the
    // error goes to stderr along with code 5.
    const ProgramRun foreign =
        Cli({"cert", kEku + ".cer", "--key", kHe + ".key", "--password-file", kPasswordFile});
    EXPECT_EQ(foreign.exit_code, 5);
    EXPECT_NE(foreign.out.find("key_matches: no"), std::string::npos);
    EXPECT_NE(foreign.err.find("does not belong"), std::string::npos);
}

TEST(Program, SecretsAndFilesFailWithTheirOwnCodes) {
    TemporaryFolder folder;
    const std::string wrong = folder.Write("wrong-password", "not-the-password\n");
    const ProgramRun bad_password =
        Cli({"cert", kEku + ".cer", "--key", kEku + ".key", "--password-file", wrong});
    EXPECT_EQ(bad_password.exit_code, 5);
    EXPECT_NE(bad_password.err.find("wrong password"), std::string::npos) << bad_password.err;
    // The password that was refused must not be repeated in the error.
    EXPECT_EQ(bad_password.err.find("not-the-password"), std::string::npos);

    // The variable receives the full text of the password file, including a line end if the file
    // has one.
    const ProgramRun from_environment = Cli({"cert", kEku + ".cer", "--key", kEku + ".key"},
                                            {{"CFDI33_KEY_PASSWORD", ReadFile(kPasswordFile)}});
    EXPECT_EQ(from_environment.exit_code, 0) << from_environment.err;

    const ProgramRun missing = Cli({"cert", folder.Path() + "/missing.cer"});
    EXPECT_EQ(missing.exit_code, 5);
    EXPECT_NE(missing.err.find("cannot read the certificate " + folder.Path() +
                               "/missing.cer: No such file or directory"),
              std::string::npos)
        << missing.err;

    // The password file can be read but holds no certificate, and that ends with the same code as
    // a missing file.
    const ProgramRun not_a_certificate = Cli({"cert", kPasswordFile});
    EXPECT_EQ(not_a_certificate.exit_code, 5);
}

TEST(Program, SignCancelAndSignAnswerWriteSignedDocuments) {
    TemporaryFolder folder;
    const std::string cancel = folder.Path() + "/cancel.xml";
    // A fixed --date makes the Fecha attribute predictable, so it can be compared literally below.
    const ProgramRun signed_cancel =
        Cli({"sign-cancel", "--cert", kHe + ".cer", "--key", kHe + ".key", "--password-file",
             kPasswordFile, "-u", kUuid, "--reason", "02", "--date", "2024-01-31T12:00:00", "-o",
             cancel, "--json"});
    ASSERT_EQ(signed_cancel.exit_code, 0) << signed_cancel.err;
    const std::string document = ReadFile(cancel);
    // The ampersand of the RFC has to come out as the numeric reference &#38;. The equivalent
    // &amp; would fail this comparison.
    EXPECT_NE(document.find("Fecha=\"2024-01-31T12:00:00\" RfcEmisor=\"H&#38;E951128469\""),
              std::string::npos)
        << document;
    // The two spaces before the closing slash belong to the expected text. Reducing them to one
    // here breaks the match.
    EXPECT_NE(document.find("<Folio UUID=\"" + kUuid + "\" Motivo=\"02\"  />"), std::string::npos);
    EXPECT_NE(document.find("<Signature"), std::string::npos);
    EXPECT_NE(signed_cancel.out.find("\"document\":\"Cancelacion\""), std::string::npos);

    const std::string answer = folder.Path() + "/answer.xml";
    const ProgramRun signed_answer =
        Cli({"sign-answer", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
             kPasswordFile, "-u", kUuid, "--reject", "--pac-rfc", "SBX010101AB1", "-o", answer});
    ASSERT_EQ(signed_answer.exit_code, 0) << signed_answer.err;
    EXPECT_NE(ReadFile(answer).find("<Folios><UUID>" + kUuid +
                                    "</UUID><Respuesta>Rechazo</Respuesta></Folios>"),
              std::string::npos);

    // Each file is valid by itself and the password is right, so the pairing is the only thing
    // left to refuse.
    const ProgramRun mismatch =
        Cli({"sign-cancel", "--cert", kEku + ".cer", "--key", kHe + ".key", "--password-file",
             kPasswordFile, "-u", kUuid, "-o", folder.Path() + "/never.xml"});
    EXPECT_EQ(mismatch.exit_code, 5) << mismatch.err;
    EXPECT_NE(mismatch.err.find("does not belong"), std::string::npos) << mismatch.err;
}

TEST(Program, ErrorsAreNamedForWhatTheyAre) {
    TemporaryFolder folder;
    // A file with nothing but a line end has to count as empty, as the token file case below
    // expects.
    const std::string empty = folder.Write("empty-token", "\n");
    // message is a std::string here, as most of the texts are put together at run time from the
    // temporary folder's path.
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        std::string message;
    };
    // The codes tell the sources apart: a certificate or key that can't be used gives 5, a token
    // file that can't be read gives 1, and an empty token or a malformed URL gives 2.
    const Case cases[] = {
        {{"cert", folder.Path()},
         5,
         "the certificate " + folder.Path() + " is a folder, not a file"},
        {{"cert", kEku + ".cer", "--key", kEku + ".cer", "--password-file", kPasswordFile},
         5,
         kEku + ".cer is a certificate, not a private key"},
        {{"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".cer", "--password-file",
          kPasswordFile, "-u", kUuid, "-o", folder.Path() + "/x.xml"},
         5,
         "is a certificate, not a private key"},
        {{"rfc", "--url", "http://127.0.0.1:9", "--token-file", folder.Path(), "EKU9003173C9"},
         1,
         "the token file " + folder.Path() + " is a folder, not a file"},
        {{"rfc", "--url", "http://127.0.0.1:9", "--token-file", folder.Path() + "/none",
          "EKU9003173C9"},
         1,
         "cannot read the token file " + folder.Path() + "/none: No such file or directory"},
        {{"rfc", "--url", "http://127.0.0.1:9", "--token-file", empty, "EKU9003173C9"},
         2,
         "the token file " + empty + " is empty"},
        {{"rfc", "--url", "127.0.0.1:9", "--token-file", kPasswordFile, "EKU9003173C9"},
         2,
         "the service URL needs a scheme"},
        {{"rfc", "--url", "ftp://127.0.0.1:9", "--token-file", kPasswordFile, "EKU9003173C9"},
         2,
         "scheme \"ftp\" is not http or https"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Cli(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments.at(0) << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }

    const ProgramRun mismatch =
        Cli({"sign-cancel", "--cert", kEku + ".cer", "--key", kHe + ".key", "--password-file",
             kPasswordFile, "-u", kUuid, "-o", folder.Path() + "/never.xml"});
    const std::string said =
        "the private key " + kHe + ".key does not belong to the certificate " + kEku + ".cer";
    const auto first = mismatch.err.find(said);
    ASSERT_NE(first, std::string::npos) << mismatch.err;
    // The second search starts one character after the first hit, so it fails if the message is
    // printed twice. The assertion before it matters: npos + 1 wraps round to 0.
    EXPECT_EQ(mismatch.err.find(said, first + 1), std::string::npos) << mismatch.err;
}

TEST(Program, WithJsonEveryFailureIsOneObjectOnStdout) {
    TemporaryFolder folder;
    const std::vector<std::pair<std::string, std::string>> no_connection{{"CFDI33_URL", ""},
                                                                         {"CFDI33_TOKEN", ""}};
    // operation is the subcommand's name as the failure record has to give it under the key
    // command.
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        const char* operation;
    };
    // The failures come from different stages: parsing (exchange-rate without --date), connection
    // settings, and reading files. --json stands before the subcommand in some cases and after it
    // in others, and has to work in both places.
    const Case cases[] = {
        {{"cert", "--json", folder.Path() + "/missing.cer"}, 5, "cert"},
        {{"--json", "cert", folder.Path() + "/missing.cer"}, 5, "cert"},
        {{"rfc", "--json", "EKU9003173C9"}, 2, "rfc"},
        {{"--json", "rfc", "--url", "gopher://x", "--token-file", kPasswordFile, "EKU9003173C9"},
         2,
         "rfc"},
        {{"exchange-rate", "--json", "--currency", "USD"}, 2, "exchange-rate"},
        {{"cert", "--json", kEku + ".cer", "--key", kHe + ".key", "--password-file", kPasswordFile},
         5,
         "cert"},
        {{"sign-cancel", "--json", "--cert", kEku + ".cer", "--key", kHe + ".key",
          "--password-file", kPasswordFile, "-u", kUuid, "-o", folder.Path() + "/x.xml"},
         5,
         "sign-cancel"},
        {{"status", "--json", "--url", "http://127.0.0.1:9", "--token-file", kPasswordFile,
          folder.Path()},
         1,
         "status"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Cli(c.arguments, no_connection);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments.at(0) << " " << c.arguments.at(1);
        const auto failed = LinesWith(run.out, "\"result\":\"failed\"");
        // Only failed records are counted, which leaves room for other output beside them. This
        // has to be an ASSERT, as failed[0] is read right after it.
        ASSERT_EQ(failed.size(), 1u) << c.arguments.at(1) << ": " << run.out;
        EXPECT_TRUE(EveryLineIsAJsonObject(failed[0])) << failed[0];
        // The code inside the record has to agree with the one the process ended with, which was
        // checked against the same value above.
        EXPECT_NE(failed[0].find("\"exit_code\":" + std::to_string(c.exit_code)), std::string::npos)
            << failed[0];
        EXPECT_EQ(JsonString(failed[0], "kind"), "failure") << failed[0];
        EXPECT_EQ(JsonString(failed[0], "command"), c.operation) << failed[0];
        EXPECT_FALSE(JsonString(failed[0], "error").empty()) << failed[0];
    }
}

TEST(Program, GlobalOptionsBeforeTheSubcommandAndHelpForOne) {
    const ProgramRun json_first = Cli({"--json", "cert", kEku + ".cer"});
    EXPECT_EQ(json_first.exit_code, 0) << json_first.err;
    EXPECT_TRUE(EveryLineIsAJsonObject(json_first.out)) << json_first.out;

    const ProgramRun help = Cli({"help", "stamp"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("cfdi33 stamp"), std::string::npos) << help.out;
    // This fixes the range of --jobs at 1 to 64 and its default at 1, in line with the usage case
    // that refuses --jobs 0.
    EXPECT_NE(help.out.find("--jobs UINT:INT in [1 - 64]=1"), std::string::npos) << help.out;
    // An unknown name after help is a usage error, just as it is when given as the subcommand
    // itself.
    EXPECT_EQ(Cli({"help", "frobnicate"}).exit_code, 2);
    const ProgramRun overview = Cli({"help"});
    EXPECT_EQ(overview.exit_code, 0);
    EXPECT_NE(overview.out.find("sign-cancel"), std::string::npos);
}

// Seconds since the epoch of "YYYY-MM-DDTHH:MM:SS" read as UTC.
long long SecondsOf(const std::string& text) {
    std::tm parts{};
    strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
    // timegm reads the fields as UTC whatever TZ says. mktime would apply the zone of the machine
    // running the tests and shift the result.
    return static_cast<long long>(timegm(&parts));
}

TEST(Program, SignedDocumentsAreDatedInCentralMexicoWhateverTheMachinesZone) {
    TemporaryFolder folder;
    const std::string cancel = folder.Path() + "/cancel.xml";
    for (const char* zone : {"Asia/Tokyo", "UTC", "Europe/Madrid"}) {
        // The clock is read before and after the run, and the document's date must lie between the
        // two. Both ends are inclusive because the values are whole seconds, so a run that starts
        // and ends within one second passes.
        const long long before = static_cast<long long>(std::time(nullptr));
        const ProgramRun run = Cli({"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key",
                                    "--password-file", kPasswordFile, "-u", kUuid, "-o", cancel},
                                   {{"TZ", zone}});
        const long long after = static_cast<long long>(std::time(nullptr));
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string document = ReadFile(cancel);
        // The offsets below follow from the attribute's form: Fecha=" has 7 characters, the date
        // and time 19, and with the closing quote the whole attribute has 27.
        const auto at = document.find("Fecha=\"");
        ASSERT_NE(at, std::string::npos);
        // Central Mexico keeps UTC-6 all year since 2022.
        const long long fecha = SecondsOf(document.substr(at + 7, 19)) + 6LL * 3600;
        // For example, a run at 12:00:00 UTC must write 06:00:00; read as UTC plus 21600 seconds,
        // that is 12:00:00 again. Had the program used Tokyo's clock it would have written
        // 21:00:00, giving a moment 15 hours after the run and failing the upper bound. UTC and
        // Madrid would likewise come out too late.
        EXPECT_GE(fecha, before) << zone << " " << document.substr(at, 27);
        EXPECT_LE(fecha, after) << zone << " " << document.substr(at, 27);
    }
    const ProgramRun help = Cli({"sign-answer", "--help"});
    EXPECT_NE(help.out.find("America/Mexico_City"), std::string::npos);
}

TEST(Program, SigningWithAnExpiredCertificateWarnsButSigns) {
    TemporaryFolder folder;
    const std::string cancel = folder.Path() + "/cancel.xml";
    // Without --date the document is dated now, after the certificate's end. The run has to
    // succeed and write a signature all the same, with the warning on stderr.
    const ProgramRun expired = Cli({"sign-cancel", "--cert", kHe + ".cer", "--key", kHe + ".key",
                                    "--password-file", kPasswordFile, "-u", kUuid, "-o", cancel});
    EXPECT_EQ(expired.exit_code, 0) << expired.err;
    EXPECT_NE(expired.err.find("warning: the certificate " + kHe +
                               ".cer expired on 2023-06-20T20:55:08Z"),
              std::string::npos)
        << expired.err;
    EXPECT_NE(ReadFile(cancel).find("<Signature"), std::string::npos);
    EXPECT_NE(Cli({"cert", "--json", kHe + ".cer"}).out.find("\"expired\":true"),
              std::string::npos);

    // The newer test CSD is valid until 2027-05-18.
    if (std::time(nullptr) < SecondsOf("2027-05-18T11:43:51")) {
        // Once this certificate has expired too, this half is skipped, so the test does not start
        // failing as the fixture ages.
        const ProgramRun valid =
            Cli({"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
                 kPasswordFile, "-u", kUuid, "-o", cancel});
        EXPECT_EQ(valid.exit_code, 0);
        EXPECT_EQ(valid.err.find("warning"), std::string::npos) << valid.err;
        EXPECT_NE(Cli({"cert", "--json", kEku + ".cer"}).out.find("\"expired\":false"),
                  std::string::npos);
    }
}

TEST(Program, DashIsStandardInputAndOutput) {
    TemporaryFolder folder;
    // With the document on stdout, the line meant for people has to go to stderr, where it names
    // the output as a dash.
    const ProgramRun to_stdout =
        Cli({"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
             kPasswordFile, "-u", kUuid, "--date", "2024-01-31T12:00:00", "-o", "-"});
    ASSERT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
    EXPECT_NE(to_stdout.out.find("<Cancelacion"), std::string::npos) << to_stdout.out;
    EXPECT_NE(to_stdout.out.find("</Cancelacion>"), std::string::npos);
    EXPECT_NE(to_stdout.err.find("signed Cancelacion for 1 UUID(s) -> -"), std::string::npos);
    // The path is relative, so this looks in the test's own working folder for a file literally
    // named with a dash.
    EXPECT_FALSE(std::filesystem::exists("-"));

    // The third argument names the file that the child gets as its standard input. Cli has no
    // parameter for it, hence the direct call.
    const ProgramRun from_stdin = RunProgram({kProgram, "cert", "--json", "-"}, {}, kEku + ".cer");
    EXPECT_EQ(from_stdin.exit_code, 0) << from_stdin.err;
    EXPECT_NE(from_stdin.out.find("\"rfc\":\"EKU9003173C9\""), std::string::npos);
}

TEST(Program, ValuesAreCheckedBeforeTheyAreSentAndInputsAreNotOverwritten) {
    TemporaryFolder folder;
    const std::string token = folder.Write("token", "t\n");
    const std::vector<std::string> connection{"--url", "http://127.0.0.1:9", "--token-file", token};
    auto with_connection = [&](std::vector<std::string> arguments) {
        // The connection options go in right after the subcommand, so arguments must not be empty:
        // {"rfc", X} becomes rfc, --url and its value, --token-file and its value, then X.
        arguments.insert(arguments.begin() + 1, connection.begin(), connection.end());
        return Cli(arguments);
    };
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // URL and token are given, so only the value is at fault, and code 2 shows that it was refused
    // as a usage error. An ampersand alone is no reason to refuse an RFC, as H&E951128469 has one;
    // here it is followed by text that doesn't fit the form.
    const Case cases[] = {
        {{"rfc", "EKU9003173C9", "eku9003173c9"}, "rfc: \"eku9003173c9\" is not an RFC"},
        {{"pending", "CACX7605101P8&x"}, "is not an RFC"},
        {{"status", "--issuer", "EKU9003173C9", "--receiver", "CACX7605101P8", "--total", "1",
          "--uuid", "1234"},
         "--uuid: \"1234\" is not a UUID"},
        {{"status", "--issuer", "EKU9003173C9&re=X", "--receiver", "CACX7605101P8", "--total", "1",
          "--uuid", kUuid},
         "--issuer"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = with_connection(c.arguments);
        EXPECT_EQ(run.exit_code, 2) << c.arguments.at(0) << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }

    // Outputs take the file name of their input, so stamping into the input's own folder would
    // write over a.xml. The content is compared afterwards to show that it was left alone.
    const std::string input = folder.Write("a.xml", "<original/>");
    const ProgramRun into_inputs = with_connection({"stamp", "--out", folder.Path(), input});
    EXPECT_EQ(into_inputs.exit_code, 2);
    EXPECT_NE(into_inputs.err.find("is the folder of the input " + input), std::string::npos)
        << into_inputs.err;
    EXPECT_EQ(ReadFile(input), "<original/>");
    // The output folder is a different one this time, so the refusal is about reading from
    // standard input and not about the folder.
    const ProgramRun from_stdin = with_connection({"stamp", "--out", folder.Path() + "/o", "-"});
    EXPECT_EQ(from_stdin.exit_code, 2);
}

TEST(Program, AWrittenFileReachesTheDiskBeforeItTakesItsName) {
    const std::string strace = "/usr/bin/strace";
    if (!std::filesystem::exists(strace)) GTEST_SKIP() << "strace is not installed";
    TemporaryFolder folder;
    const std::string output = folder.Path() + "/cancel.xml";
    const std::string log = folder.Path() + "/calls.log";
    // The first -o is strace's and names the log, while the last belongs to the program. Only the
    // three calls listed are recorded, so a program that switched to renameat or fdatasync would
    // fail this test until the filter and the searches below are changed.
    const ProgramRun run =
        RunProgram({strace, "-f", "-e", "trace=openat,fsync,rename", "-o", log, kProgram,
                    "sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key",
                    "--password-file", kPasswordFile, "-u", kUuid, "-o", output});
    // Some environments, such as restricted containers, forbid ptrace. That skips the test, while
    // a failure for another reason goes on to the assertion.
    if (run.exit_code != 0 && run.err.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "tracing is not permitted here: " << run.err;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string calls = ReadFile(log);
    // Finds the temporary file, named after the output with .tmp. and digits added, and captures
    // the descriptor that openat returned. A failed call returns -1, which the digits do not
    // match.
    const std::regex opened("openat\\([^\"]*\"" + output +
                            "\\.tmp\\.[0-9.]+\", [^)]*\\) = ([0-9]+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(calls, match, opened)) << calls;
    // The search starts at the matched openat because descriptor numbers are reused: an earlier
    // fsync of the same number could belong to another file.
    const auto synced = calls.find("fsync(" + match[1].str() + ")", match.position(0));
    const auto renamed = calls.find("rename(\"" + output + ".tmp.");
    ASSERT_NE(synced, std::string::npos) << calls;
    ASSERT_NE(renamed, std::string::npos) << calls;
    // If the rename came first, a crash between the two calls could leave the final name on a file
    // whose data never reached the disk. With descriptor 5, the log must show fsync(5) before the
    // rename.
    EXPECT_LT(synced, renamed) << calls;
}

}  // namespace
}  // namespace cfdi33::testing
