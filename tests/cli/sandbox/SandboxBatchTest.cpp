// The stamp batch against the real sandbox: resuming, an unreachable or
// untrusted service, and interruption.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/CliTestSandbox.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SelfSignedCertificate.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace cfdi33::testing {
namespace {

// Runs the program as a child process, mostly against a sandbox service started for the test, and
// judges it by exit code, output text and the files left in the output folder. Helpers supply
// expired or untrusted certificates and a list of service commands, while the interruption tests
// read one output line before they signal, so that the run is known to be under way. The exit
// codes form one scheme: 0 when all is done, 1 for a failed document, 3 for a refusal by the
// service, 4 for a service that cannot be reached and 130 after a signal.
const std::string kProgram = CFDI33_CLI_PROGRAM;

// GoogleTest builds a new fixture object for each test, so each one starts with its own sandbox
// and an empty folder, and no output of one test can be skipped as done by another.
class SandboxBatch : public ::testing::Test {
protected:
    // The extra arguments go last, after the connection and output options, so they can hold
    // further options as well as input files.
    std::vector<std::string> Stamp(const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments{kProgram,       "stamp",        "--url",
                                           sandbox_.Url(), "--token-file", sandbox_.TokenFile(),
                                           "--out",        Out()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
    std::string Out() const { return folder_.Path() + "/out"; }

    Sandbox sandbox_;
    TemporaryFolder folder_;
};

TEST_F(SandboxBatch, ResumeSkipsOnlyTheInputsWhoseOutputIsThatInputStamped) {
    const std::string input = folder_.Write("invoice.xml", SampleDocument("R-1"));
    ASSERT_EQ(RunProgram(Stamp({input})).exit_code, 0);
    const std::string first_output = ReadFile(Out() + "/invoice.xml");

    // A skipped document counts as success: the exit code stays 0, and only the JSON record tells
    // it from a stamped one.
    const ProgramRun same = RunProgram(Stamp({"--json", input}));
    EXPECT_EQ(same.exit_code, 0) << same.out;
    EXPECT_EQ(LinesWith(same.out, "\"result\":\"skipped\"").size(), 1u) << same.out;

    // The invoice was edited after it was stamped: the old output is not its stamped form.
    const std::string edited = SampleDocument("R-1-EDITED");
    // Written under the same name, so both the input path and its output path stay what they were
    // and only the content can reveal the change.
    folder_.Write("invoice.xml", edited);
    const ProgramRun stale = RunProgram(Stamp({input}));
    EXPECT_EQ(stale.exit_code, 1) << stale.out;
    EXPECT_NE(stale.out.find("stale output"), std::string::npos) << stale.out;
    EXPECT_NE(stale.out.find("0 stamped, 0 skipped, 1 failed"), std::string::npos) << stale.out;
    // A refusal must leave both sides alone: the old stamped file is still the only copy of that
    // stamp, and the input is not the program's to alter.
    EXPECT_EQ(ReadFile(Out() + "/invoice.xml"), first_output);
    EXPECT_EQ(ReadFile(input), edited);

    // A second batch whose files share the names of the first.
    TemporaryFolder other;
    // The output name comes from the input's file name without its folder, so this invoice.xml
    // lays claim to the same out/invoice.xml as the first one.
    const std::string namesake = other.Write("invoice.xml", SampleDocument("R-2"));
    const ProgramRun second_batch = RunProgram(Stamp({namesake}));
    EXPECT_EQ(second_batch.exit_code, 1);
    EXPECT_NE(second_batch.out.find("stale output"), std::string::npos) << second_batch.out;

    const ProgramRun forced = RunProgram(Stamp({"--force", input}));
    ASSERT_EQ(forced.exit_code, 0) << forced.out << forced.err;
    const std::string replaced = ReadFile(Out() + "/invoice.xml");
    // The new folio shows that the edited invoice was stamped, not that the old one was written
    // again.
    EXPECT_NE(replaced.find("Folio=\"R-1-EDITED\""), std::string::npos);
    EXPECT_NE(replaced, first_output);
    EXPECT_EQ(RunProgram(Stamp({input})).exit_code, 0);  // and now it is done
}

TEST_F(SandboxBatch, QuietKeepsTheSummaryAndAKilledRunsTemporaryFilesAreRemoved) {
    std::filesystem::create_directories(Out());
    // A pid above the kernel's limit runs nowhere; this test's own does.
    const std::string abandoned = Out() + "/a.xml.tmp.4194999.0";
    const std::string live = Out() + "/b.xml.tmp." + std::to_string(getpid()) + ".0";
    std::ofstream(abandoned) << "<half";
    std::ofstream(live) << "<half";
    std::vector<std::string> arguments = Stamp({folder_.Write("q1.xml", SampleDocument("Q-1")),
                                                folder_.Write("q2.xml", SampleDocument("Q-2"))});
    // Position 1 lies between the program and the word stamp, so this also checks that the option
    // is accepted ahead of the subcommand.
    arguments.insert(arguments.begin() + 1, "--quiet");
    const ProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // Compared as a whole, because a single line per document would already break the promise of
    // --quiet.
    EXPECT_EQ(run.out, "2 document(s): 2 stamped, 0 skipped, 0 failed\n");
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(live));
}

TEST(ServiceCheck, AClosedPortIsNamedBeforeAnyDocumentIsTried) {
    TemporaryFolder folder;
    const std::string token = folder.Write("token", "some-token\n");
    const ProgramRun run =
        RunProgram({kProgram, "stamp", "--url", "http://127.0.0.1:1", "--token-file", token,
                    "--out", folder.Path() + "/out", folder.Write("a.xml", SampleDocument("U-1"))});
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_NE(run.err.find("the service at 127.0.0.1:1 cannot be reached: cannot connect"),
              std::string::npos)
        << run.err;
    // The input's name must not show up in the output at all: the run ends on the service check,
    // before it reports on any document.
    EXPECT_EQ(run.out.find("a.xml"), std::string::npos) << run.out;
}

// The same certificate, valid for one day that ended a day ago.
cfdi33::testing::SelfSignedCertificate Expired(cfdi33::testing::SelfSignedCertificate credentials) {
    // BIO_new_mem_buf reads the string in place and makes no copy, so certificate_pem must stay
    // unchanged until the certificate has been parsed. It is overwritten only at the end, when
    // this BIO is not read again. The unique_ptr deleters release the OpenSSL objects on the
    // throwing path too.
    const std::unique_ptr<BIO, decltype(&BIO_free)> cert_pem(
        BIO_new_mem_buf(credentials.certificate_pem.data(),
                        static_cast<int>(credentials.certificate_pem.size())),
        BIO_free);
    const std::unique_ptr<BIO, decltype(&BIO_free)> key_pem(
        BIO_new_mem_buf(credentials.private_key_pem.data(),
                        static_cast<int>(credentials.private_key_pem.size())),
        BIO_free);
    const std::unique_ptr<X509, decltype(&X509_free)> cert(
        PEM_read_bio_X509(cert_pem.get(), nullptr, nullptr, nullptr), X509_free);
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(key_pem.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    // The PEM readers report failure by a null pointer, which the calls below could not take.
    if (!cert || !key) throw std::runtime_error("cannot read the generated certificate");
    // X509_gmtime_adj sets a time as an offset in seconds from now: the start becomes now minus
    // 172800 and the end now minus 86400.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -2L * 24 * 60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), -1L * 24 * 60 * 60);
    // The dates are part of the signed content, so the certificate has to be signed again. With
    // the old signature it would fail as corrupt and not as expired.
    X509_sign(cert.get(), key.get(), EVP_sha256());
    const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(out.get(), cert.get());
    char* data = nullptr;
    // The pointer leads into memory owned by the BIO and the text has no terminating zero, so it
    // is copied by its length while the BIO still exists.
    const long size = BIO_get_mem_data(out.get(), &data);
    credentials.certificate_pem.assign(data, static_cast<size_t>(size));
    // The private key text goes back as it came, since the same key made the new signature and
    // still matches the certificate.
    return credentials;
}

// A sandbox serving https with a certificate for certificate_ip.
class TlsService {
public:
    explicit TlsService(const std::string& certificate_ip, bool expired = false)
        : credentials_(expired
                           ? Expired(cfdi33::testing::GenerateSelfSignedCertificate(certificate_ip))
                           : cfdi33::testing::GenerateSelfSignedCertificate(certificate_ip)),
          certificate_(folder_.Write("service.pem", credentials_.certificate_pem)),
          sandbox_({"--tls-cert", certificate_, "--tls-key",
                    folder_.Write("service.key", credentials_.private_key_pem)}) {}

    // SSL_CERT_FILE is set for the child alone and names the one file it should draw its trust
    // from, so a caller picks the outcome by passing this service's own certificate or another.
    ProgramRun Stamp(const std::string& trusted_file) {
        return RunProgram(
            {kProgram, "stamp", "--url", sandbox_.Url(), "--token-file", sandbox_.TokenFile(),
             "--out", folder_.Path() + "/out", folder_.Write("a.xml", SampleDocument("T-1"))},
            {{"SSL_CERT_FILE", trusted_file}});
    }
    const std::string& Certificate() const { return certificate_; }
    const std::string& Url() const { return sandbox_.Url(); }
    // Made for the address the service is reached at, so a run that trusts this file fails over
    // trust and not over the name.
    std::string Other() const {
        return folder_.Write(
            "other.pem",
            cfdi33::testing::GenerateSelfSignedCertificate("127.0.0.1").certificate_pem);
    }

private:
    // The order of these members matters. They are initialised from top to bottom: the folder must
    // exist before the files are written, the credentials before their text is stored, and the
    // certificate path before the sandbox is started with it. Destruction runs the other way, so
    // the sandbox goes before the folder that holds its key.
    TemporaryFolder folder_;
    cfdi33::testing::SelfSignedCertificate credentials_;
    std::string certificate_;
    Sandbox sandbox_;
};

TEST(ServiceCheck, TlsFailuresSayWhyAndWhereTrustComesFrom) {
    TlsService right_name("127.0.0.1");
    // The refused run comes first. After a success the same input would already have its output,
    // and a later run could skip it instead of stamping.
    const ProgramRun untrusted = right_name.Stamp(right_name.Other());
    EXPECT_EQ(untrusted.exit_code, 4);
    EXPECT_NE(untrusted.err.find("the service's certificate is not trusted"), std::string::npos)
        << untrusted.err;
    EXPECT_NE(untrusted.err.find("SSL_CERT_FILE"), std::string::npos);

    const ProgramRun trusted = right_name.Stamp(right_name.Certificate());
    EXPECT_EQ(trusted.exit_code, 0) << trusted.out << trusted.err;

    TlsService expired("127.0.0.1", true);
    // The expired certificate is itself the trusted one, so its dates are the only thing left to
    // object to.
    const ProgramRun past = expired.Stamp(expired.Certificate());
    EXPECT_EQ(past.exit_code, 4);
    EXPECT_NE(past.err.find("the service's certificate has expired"), std::string::npos)
        << past.err;

    TlsService wrong_name("127.0.0.2");
    const ProgramRun mismatch = wrong_name.Stamp(wrong_name.Certificate());
    EXPECT_EQ(mismatch.exit_code, 4);
    EXPECT_NE(mismatch.err.find("the service's certificate is for another name than 127.0.0.1"),
              std::string::npos)
        << mismatch.err;
}

TEST(ServiceCheck, ABatchStopsAfterThreeDocumentsInARowCannotReachTheService) {
    Sandbox sandbox({"--fault", "drop"});
    TemporaryFolder folder;
    std::vector<std::string> arguments{kProgram,
                                       "stamp",
                                       "--json",
                                       "--jobs",
                                       "3",
                                       "--url",
                                       sandbox.Url(),
                                       "--token-file",
                                       sandbox.TokenFile(),
                                       "--out",
                                       folder.Path() + "/out"};
    // Ten inputs are well more than the five that can fail at most, so some are always left over
    // to prove that the batch stopped.
    for (int i = 0; i < 10; ++i) {
        arguments.push_back(folder.Write("d" + std::to_string(i) + ".xml",
                                         SampleDocument("D-" + std::to_string(i))));
    }
    const ProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.exit_code, 4) << run.out << run.err;
    // Three fail in a row; the two workers that took a document meanwhile finish theirs.
    size_t failed = 0;
    for (const std::string& line : LinesWith(run.out, "\"result\":\"failed\"")) {
        // The position 0 makes rfind test the start of the line only. A record of another kind
        // that has the same result text further in is not counted as a document.
        if (line.rfind("{\"kind\":\"stamp_result\",", 0) == 0) ++failed;
    }
    EXPECT_GE(failed, 3u);
    EXPECT_LE(failed, 5u);
    const auto summary = LinesWith(run.out, "\"kind\":\"stamp_summary\"");
    ASSERT_EQ(summary.size(), 1u) << run.out;
    // The summary has to agree with the lines counted above and account for all ten inputs: with 4
    // failures it must read 4 failed and 6 not attempted.
    EXPECT_NE(summary[0].find("\"failed\":" + std::to_string(failed) +
                              ",\"not_attempted\":" + std::to_string(10 - failed)),
              std::string::npos)
        << summary[0];
    EXPECT_NE(JsonString(summary[0], "stopped").find("3 documents in a row"), std::string::npos)
        << summary[0];
}

// On a terminal that cannot redraw (TERM=dumb) the notice comes as a plain
// line, with no escape sequence to show as garbage.
TEST(ServiceCheck, OnATerminalASlowCallSaysItIsBeingRetried) {
    for (const char* term : {"xterm", "dumb"}) {
        // The fault is limited to the first requests, so the run shows the notice and still ends
        // with success.
        Sandbox sandbox({"--fault", "drop@first:2"});
        TemporaryFolder folder;
        const ProgramRun run = RunProgramOnTerminal(
            {kProgram, "stamp", "--url", sandbox.Url(), "--token-file", sandbox.TokenFile(),
             "--out", folder.Path() + "/out", folder.Write("a.xml", SampleDocument("S-1"))},
            {{"TERM", term}});
        EXPECT_EQ(run.exit_code, 0) << run.out;
        EXPECT_NE(run.out.find("no usable answer from the service yet; the call is being retried"),
                  std::string::npos)
            << run.out;
        // This is the terminal sequence that erases to the end of the line. It must appear for
        // xterm and be absent for dumb, so one comparison checks both directions. The term is
        // turned into a std::string because comparing two char pointers would compare addresses.
        const bool erases = run.out.find("\033[K") != std::string::npos;
        EXPECT_EQ(erases, std::string(term) != "dumb") << term << ": " << run.out;
    }
}

size_t CountStartingWith(const std::string& out, const std::string& start) {
    size_t count = 0;
    // LinesWith also returns lines that hold the text further in, so each one is tested again at
    // position 0 and adds 1 or 0. A line such as "2 failed   x" would be found for "failed   " but
    // not counted.
    for (const std::string& line : LinesWith(out, start)) count += line.rfind(start, 0) == 0;
    return count;
}

// Each service command with the values it needs locally, so that only the
// service decides how it ends.
std::vector<std::vector<std::string>> EveryServiceCommand(const TemporaryFolder& folder) {
    // Each entry starts with its subcommand, and the caller adds the program in front and the
    // connection options behind. The cancel and answer files are bare root elements, which is
    // enough here because the runs are expected to end before anything is sent. The files are
    // written again on each call, under the same names.
    return {
        {"stamp", "--out", folder.Path() + "/out", folder.Write("p.xml", SampleDocument("P-1"))},
        {"cancel", folder.Write("cancel.xml", "<Cancelacion/>")},
        {"answer", folder.Write("answer.xml", "<SolicitudAceptacionRechazo/>")},
        {"status", "--issuer", "EKU9003173C9", "--receiver", "XAXX010101000", "--total", "100.00",
         "--uuid", "6F1B0AF4-4F2A-4E8C-9C3C-0B3F5C7E9A11"},
        {"pending", "EKU9003173C9"},
        {"rfc", "EKU9003173C9"},
        {"exchange-rate", "--currency", "USD", "--date", "2024-01-15"},
        {"postal-date", "22000"},
    };
}

// One way in which the service can be permanently out of reach. The kind only labels failed
// checks, while the reason is a part of the message that the output must contain. Without a
// trusted file the environment is left as it is, and the output need not mention SSL_CERT_FILE.
struct PermanentFailure {
    const char* kind;
    std::string url;
    std::optional<std::string> trusted;  // SSL_CERT_FILE
    std::string reason;
};

// On a terminal, where a call still being retried after a few seconds says
// so: a permanent failure is named by the probe and never reaches the retries.
TEST(ServiceCheck, EveryServiceCommandNamesAPermanentFailureWithoutRetrying) {
    TemporaryFolder folder;
    const std::string token = folder.Write("token", "some-token\n");
    TlsService untrusted("127.0.0.1");
    TlsService wrong_name("127.0.0.2");
    const std::vector<PermanentFailure> failures{
        {"closed port", "http://127.0.0.1:1", std::nullopt,
         "the service at 127.0.0.1:1 cannot be reached: cannot connect"},
        {"unknown host", "http://no-such-host.invalid:8080", std::nullopt,
         "cannot be reached: cannot resolve no-such-host.invalid"},
        {"untrusted certificate", untrusted.Url(), untrusted.Other(),
         "the service's certificate is not trusted"},
        {"certificate for another name", wrong_name.Url(), wrong_name.Certificate(),
         "the service's certificate is for another name than 127.0.0.1"},
    };
    for (const PermanentFailure& failure : failures) {
        // Set in this process, for the child to inherit, as the terminal runs below are given no
        // environment of their own. The object lives for one pass of the outer loop, so the
        // setting covers all the commands of this failure and ends before the next one.
        std::optional<ScopedEnvironment> trust;
        if (failure.trusted) trust.emplace("SSL_CERT_FILE", *failure.trusted);
        for (std::vector<std::string> command : EveryServiceCommand(folder)) {
            // Taken before the program's path is put in front, while the subcommand is still the
            // first element.
            const std::string name = command[0];
            command.insert(command.begin(), kProgram);
            command.insert(command.end(), {"--url", failure.url, "--token-file", token});
            const ProgramRun run = RunProgramOnTerminal(command);
            const std::string where = name + ", " + failure.kind + ":\n" + run.out;
            EXPECT_EQ(run.exit_code, 4) << where;
            EXPECT_NE(run.out.find(failure.reason), std::string::npos) << where;
            EXPECT_NE(run.out.find("; nothing was sent"), std::string::npos) << where;
            if (failure.trusted) {
                EXPECT_NE(run.out.find("SSL_CERT_FILE"), std::string::npos) << where;
            }
            EXPECT_EQ(run.out.find("being retried"), std::string::npos) << where;
            EXPECT_EQ(run.out.find("TRANSIENT_HTTP_ERROR"), std::string::npos) << where;
        }
    }
}

TEST(AccountRefusal, AWrongTokenStopsTheBatchAfterItsFirstDocument) {
    Sandbox sandbox;
    TemporaryFolder folder;
    const std::string wrong_token = folder.Write("wrong-token", "not-our-token-77e2\n");
    std::vector<std::string> inputs;
    for (int i = 0; i < 20; ++i) {
        inputs.push_back(folder.Write("w" + std::to_string(i) + ".xml",
                                      SampleDocument("W-" + std::to_string(i))));
    }
    // With several jobs, the documents sent alongside the first are refused alike.
    const struct {
        bool quiet;
        const char* jobs;
    } runs[] = {{false, "1"}, {true, "1"}, {false, "4"}};
    // The three runs share one sandbox and one output folder. That works because none of them
    // stamps anything, so each starts again with all 20 inputs to do.
    for (const auto& [quiet, jobs] : runs) {
        std::vector<std::string> arguments{
            kProgram,      "stamp",        "--jobs",    jobs,    "--url",
            sandbox.Url(), "--token-file", wrong_token, "--out", folder.Path() + "/out"};
        if (quiet) arguments.push_back("--quiet");
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        const ProgramRun run = RunProgram(arguments);
        const std::string all = run.out + run.err;
        EXPECT_EQ(run.exit_code, 3) << all;
        // The reason may be given once across both streams, however many documents were refused
        // for it; --quiet must not swallow it either.
        EXPECT_EQ(LinesWith(all, "The token is not valid").size(), 1u) << all;
        EXPECT_EQ(CountStartingWith(run.out, "failed   "), 1u) << all;
        // The counts are the same with four jobs as with one: 1 failed and 19 not attempted make
        // up the 20, and documents refused alongside the first do not add to the failures.
        EXPECT_NE(run.out.find("20 document(s): 0 stamped, 0 skipped, 1 failed, 19 not attempted"),
                  std::string::npos)
            << all;
        EXPECT_NE(run.out.find("stopped after the service refused the account itself (SBX001)"),
                  std::string::npos)
            << all;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/out/w1.xml"));
}

TEST(Interruption, TheBatchFinishesWhatIsInFlightPrintsItsSummaryAndResumesLater) {
    Sandbox sandbox({"--fault", "delay=700"});
    TemporaryFolder folder;
    const std::string out = folder.Path() + "/out";
    std::vector<std::string> inputs;
    inputs.reserve(12);
    for (int i = 0; i < 12; ++i) {
        inputs.push_back(folder.Write("i" + std::to_string(i) + ".xml",
                                      SampleDocument("I-" + std::to_string(i))));
    }
    // The three runs below differ only in --json. Inputs and output folder stay the same, which is
    // what lets a later run find the work of an earlier one.
    auto arguments = [&](bool json) {
        std::vector<std::string> a{kProgram,       "stamp",
                                   "--jobs",       "2",
                                   "--url",        sandbox.Url(),
                                   "--token-file", sandbox.TokenFile(),
                                   "--out",        out};
        if (json) a.push_back("--json");
        a.insert(a.end(), inputs.begin(), inputs.end());
        return a;
    };

    BackgroundProgram text(arguments(false), true);
    // Waiting for a first finished document means that the signal arrives while the batch is at
    // work and not during its start.
    const std::string first = text.ReadLine();
    EXPECT_EQ(first.rfind("stamped  ", 0), 0u) << first;
    text.Signal(SIGINT);
    const ProgramRun interrupted = text.Wait();
    EXPECT_EQ(interrupted.exit_code, 130) << interrupted.out << interrupted.err;
    EXPECT_NE(interrupted.out.find("interrupted: run the same command again to resume"),
              std::string::npos)
        << interrupted.out;
    // stderr is a file here: its notice of the signal is plain text.
    EXPECT_NE(interrupted.err.find("cfdi33: interrupted; finishing the documents in flight"),
              std::string::npos)
        << interrupted.err;
    EXPECT_EQ(interrupted.err.find('\033'), std::string::npos) << interrupted.err;
    // The 1 stands for the line already taken by ReadLine, which is not in the output that Wait
    // returns.
    const size_t stamped_first = 1 + CountStartingWith(interrupted.out, "stamped  ");
    // Something must be left undone, or the runs after this one would have nothing to resume.
    EXPECT_LT(stamped_first, inputs.size());

    BackgroundProgram json(arguments(true), true);
    // This line may well be a skipped record from the run before; it only shows that the program
    // has begun on its inputs.
    json.ReadLine();
    json.Signal(SIGTERM);
    const ProgramRun terminated = json.Wait();
    EXPECT_EQ(terminated.exit_code, 130) << terminated.err;
    const auto summary = LinesWith(terminated.out, "\"kind\":\"stamp_summary\"");
    ASSERT_EQ(summary.size(), 1u) << terminated.out;
    EXPECT_NE(summary[0].find("\"interrupted\":true"), std::string::npos) << summary[0];

    // Counts the outputs left by both interrupted runs. A name with .tmp. in it would be a
    // half-written file that the interruption failed to clear away.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos);
        ++files;
    }
    const ProgramRun rest = RunProgram(arguments(true));
    EXPECT_EQ(rest.exit_code, 0) << rest.out;
    // Each finished file must be recognised and each other input stamped: if the two runs left 5
    // files, this one skips 5 and stamps 7.
    EXPECT_EQ(LinesWith(rest.out, "\"result\":\"skipped\"").size(), files) << rest.out;
    EXPECT_EQ(LinesWith(rest.out, "\"result\":\"stamped\"").size(), inputs.size() - files);
}

TEST(Interruption, CallsPausingBetweenAttemptsAreLeftOfUnknownOutcomeAndSentAgainLater) {
    // Every second request is answered 503: the second document's first
    // attempt fails at once and the library pauses before the next.
    Sandbox sandbox({"--fault", "status=503@every:2"});
    TemporaryFolder folder;
    const std::string out = folder.Path() + "/out";
    std::vector<std::string> inputs;
    for (int i = 0; i < 4; ++i) {
        inputs.push_back(folder.Write("p" + std::to_string(i) + ".xml",
                                      SampleDocument("PAUSE-" + std::to_string(i))));
    }
    std::vector<std::string> arguments{
        kProgram, "stamp", "--json", "--url", sandbox.Url(), "--token-file", sandbox.TokenFile(),
        "--out",  out};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());

    BackgroundProgram program(arguments, true);
    const std::string first = program.ReadLine();
    ASSERT_NE(first.find("\"result\":\"stamped\""), std::string::npos) << first;
    program.Signal(SIGINT);
    const ProgramRun interrupted = program.Wait();
    EXPECT_EQ(interrupted.exit_code, 130) << interrupted.out << interrupted.err;
    const auto summary = LinesWith(interrupted.out, "\"kind\":\"stamp_summary\"");
    ASSERT_EQ(summary.size(), 1u) << interrupted.out;
    // The four inputs split into 1 stamped, 2 not attempted and 1 unknown. The second document was
    // sent and got no usable answer, so it counts neither as failed nor as untried.
    EXPECT_NE(summary[0].find("\"stamped\":1,\"skipped\":0,\"failed\":0,\"not_attempted\":2,"
                              "\"unknown\":1,\"interrupted\":true"),
              std::string::npos)
        << summary[0];
    // The path is compared as it stands inside the JSON text, so it has to be free of characters
    // that JSON escapes.
    EXPECT_NE(summary[0].find("\"unknown_files\":[\"" + inputs[1] + "\"]"), std::string::npos)
        << summary[0];
    EXPECT_FALSE(std::filesystem::exists(out + "/p1.xml"));
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos);
    }

    const ProgramRun rest = RunProgram(arguments);
    EXPECT_EQ(rest.exit_code, 0) << rest.out << rest.err;
    // The document of unknown outcome is stamped now along with the two untried ones, which gives
    // 3; the fault is still active, so this run has to get past refused attempts as well.
    EXPECT_EQ(LinesWith(rest.out, "\"result\":\"skipped\"").size(), 1u) << rest.out;
    EXPECT_EQ(LinesWith(rest.out, "\"result\":\"stamped\"").size(), 3u) << rest.out;
}

TEST(Interruption, ASecondSignalEndsAtOnce) {
    Sandbox sandbox({"--fault", "delay=1500"});
    TemporaryFolder folder;
    BackgroundProgram program(
        {kProgram, "stamp", "--json", "--url", sandbox.Url(), "--token-file", sandbox.TokenFile(),
         "--out", folder.Path() + "/out", folder.Write("a.xml", SampleDocument("J-1")),
         folder.Write("b.xml", SampleDocument("J-2"))},
        true);
    program.ReadLine();  // the first document is done, the second in flight
    program.Signal(SIGINT);
    // Signals of one kind do not queue: the second only after the first was taken.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the error stream until the first signal has been acknowledged. The deadline keeps a
    // missing notice from hanging the test: after 10 seconds the second signal is sent anyway and
    // the checks below decide.
    while (program.ErrSoFar().find("interrupted; finishing") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    program.Signal(SIGINT);
    const ProgramRun run = program.Wait();
    EXPECT_EQ(run.exit_code, 130) << run.err;
    // The exit code is 130 after one signal as well as after two, so this text and the missing
    // summary are what tell the abrupt end from the orderly one.
    EXPECT_NE(run.err.find("interrupted again, ending now"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("_summary\""), std::string::npos) << run.out;
}

}  // namespace
}  // namespace cfdi33::testing
