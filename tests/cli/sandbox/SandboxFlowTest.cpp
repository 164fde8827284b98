// Every subcommand of cfdi33 against the real sandbox binary on loopback.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/CliTestSandbox.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>
#include <set>

namespace cfdi33::testing {
namespace {

// Takes the program's subcommands through whole exchanges with the sandbox: stamping, signing and
// sending cancellations and answers, and the smaller lookups. A fixture gives each test its own
// sandbox and folder, and its Cli method adds the connection options that local signing commands
// go without. The steps hand their results on: a UUID read from the JSON output of stamp goes into
// the signing commands, whose files are then sent. The sandbox keeps state between calls, so the
// order of the steps counts, and its falling balance is used to prove how many documents were
// charged.
const std::string kProgram = CFDI33_CLI_PROGRAM;
const std::string kPasswordFile = FixturePath("csd/password.txt");
// A path without its extension: the tests append .cer for the certificate and .key for the private
// key. The same password file is used with both pairs.
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
const std::string kCacx = FixturePath("csd/CACX7605101P8_30001000000400002451");

class SandboxFlow : public ::testing::Test {
protected:
    // The first argument must be the subcommand. With the program put in front of it, position 2
    // is the place right after the subcommand, so {"rfc", X} becomes program, rfc, --url, ..., X.
    // The list is taken by value, which lets a caller pass the same one again for a second run.
    ProgramRun Cli(std::vector<std::string> arguments, bool with_connection = true) {
        arguments.insert(arguments.begin(), kProgram);
        if (with_connection) {
            arguments.insert(arguments.begin() + 2,
                             {"--url", sandbox_.Url(), "--token-file", sandbox_.TokenFile()});
        }
        return RunProgram(arguments);
    }

    Sandbox sandbox_;
    TemporaryFolder folder_;
};

// The stamped file minus the one TimbreFiscalDigital element (and the
// complement created for it) is the original byte for byte.
void ExpectIntactAroundStamp(const std::string& original, const std::string& stamped,
                             bool complement_created) {
    const auto begin =
        stamped.find(complement_created ? "<cfdi:Complemento><tfd:TimbreFiscalDigital"
                                        : "<tfd:TimbreFiscalDigital");
    // A failed ASSERT in a helper returns from the helper only, so the test that called it carries
    // on.
    ASSERT_NE(begin, std::string::npos);
    const std::string close = complement_created ? "/></cfdi:Complemento>" : "/>";
    // The search starts at the stamp, so it finds the end of that element and not an earlier one.
    // With a created complement the closing text includes the complement's end tag, and the cut
    // takes the wrapper out together with the stamp.
    const auto end = stamped.find(close, begin) + close.size();
    EXPECT_EQ(stamped.substr(0, begin) + stamped.substr(end), original);
    pugi::xml_document document;
    // The byte comparison says nothing of the part that was cut out, so the whole file is also
    // parsed to show that it is still well-formed XML.
    EXPECT_TRUE(document.load_buffer(stamped.data(), stamped.size()));
}

TEST_F(SandboxFlow, StampWritesTheStampedDocumentAndNothingElseChanges) {
    const std::string v40 = SampleDocument("A-1");
    const std::string v33 = Sample33WithoutStamp();
    const std::string in40 = folder_.Write("v40.xml", v40);
    const std::string in33 = folder_.Write("v33.xml", v33);
    const std::string out = folder_.Path() + "/out";

    const ProgramRun run = Cli({"stamp", "--json", "--out", out, in40, in33});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto stamped = LinesWith(run.out, "\"result\":\"stamped\"");
    ASSERT_EQ(stamped.size(), 2u) << run.out;

    const std::string stamped40 = ReadFile(out + "/v40.xml");
    const std::string stamped33 = ReadFile(out + "/v33.xml");
    // The flag differs because the first sample has no complement and gets one around its stamp,
    // while the stamp of the second goes into a complement already there.
    ExpectIntactAroundStamp(v40, stamped40, true);
    ExpectIntactAroundStamp(v33, stamped33, false);

    for (const std::string& line : stamped) {
        const std::string uuid = JsonString(line, "uuid");
        // A UUID in text form has 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(uuid.size(), 36u) << line;
        // The file is found through the record's own output path, so the UUID and the path
        // reported on a line are shown to belong together.
        const std::string file = ReadFile(JsonString(line, "output"));
        EXPECT_NE(file.find("UUID=\"" + uuid + "\""), std::string::npos);
    }

    // The stamped file becomes the input here. A new output folder makes sure that the refusal
    // comes from the stamp inside it and not from a file already lying at the output path.
    const ProgramRun again = Cli({"stamp", "--out", folder_.Path() + "/out2", out + "/v40.xml"});
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_NE(again.out.find("already carries a fiscal stamp"), std::string::npos) << again.out;
}

TEST_F(SandboxFlow, StampsOneDocumentFromStandardInputToStandardOutput) {
    const std::string v40 = SampleDocument("A-2");
    const std::string in = folder_.Write("v40.xml", v40);
    // Called directly because Cli has no way to pass a standard input; the last argument is the
    // file that is fed to it.
    const ProgramRun run = RunProgram({kProgram, "stamp", "--url", sandbox_.Url(), "--token-file",
                                       sandbox_.TokenFile(), "-", "-o", "-"},
                                      {}, in);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    // Standard output must hold the document and nothing more, which is why the summary is looked
    // for on the error stream.
    ExpectIntactAroundStamp(v40, run.out, true);
    EXPECT_NE(run.err.find("1 stamped"), std::string::npos) << run.err;

    // Two documents on one stream could not be told apart, so this is refused as wrong usage with
    // code 2.
    const ProgramRun two = Cli({"stamp", "-o", "-", in, in});
    EXPECT_EQ(two.exit_code, 2) << two.out << two.err;
    EXPECT_NE(two.err.find("-o - writes one stamped document"), std::string::npos) << two.err;
}

TEST_F(SandboxFlow, StampFailuresCarryTheirExitCodesAndReasons) {
    const std::string good = folder_.Write("good.xml", SampleDocument("B-1"));
    const std::string out = folder_.Path() + "/out";

    const ProgramRun missing = Cli({"stamp", "--out", out, folder_.Path() + "/missing.xml"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.out.find("cannot read " + folder_.Path() + "/missing.xml"), std::string::npos)
        << missing.out;

    std::string foreign = SampleDocument("B-2");
    // The 18 characters are Rfc=" with 5, the 12 of the RFC and the closing quote. The replacement
    // is one longer, as its RFC has 13. Only the first match is changed, so the issuer no longer
    // agrees with the certificate in the document.
    foreign.replace(foreign.find("Rfc=\"EKU9003173C9\""), 18, "Rfc=\"CACX7605101P8\"");
    // Sent as it is, for the service's refusal (stamp's own checks would stop it).
    const ProgramRun refused =
        Cli({"stamp", "--no-validate", "--out", out, folder_.Write("foreign.xml", foreign)});
    EXPECT_EQ(refused.exit_code, 3) << refused.out << refused.err;
    EXPECT_NE(refused.out.find("The certificate does not belong to the issuer"), std::string::npos)
        << refused.out;
    // Printed as it came, and only counted by the summary.
    const size_t first = refused.out.find("The certificate does not belong to the issuer");
    // Searching again from one past the first match proves that there is no second. Had the first
    // search found nothing, first + 1 would wrap to 0 and this check would pass, but the one
    // before it would already have failed.
    EXPECT_EQ(refused.out.find("The certificate does not belong to the issuer", first + 1),
              std::string::npos)
        << refused.out;

    const std::string wrong_token = folder_.Write("wrong-token", "not-our-token-5c1d\n");
    // Put together by hand because Cli would add the sandbox's valid token.
    const ProgramRun unknown = RunProgram({kProgram, "stamp", "--url", sandbox_.Url(),
                                           "--token-file", wrong_token, "--out", out, good});
    EXPECT_EQ(unknown.exit_code, 3);
    EXPECT_NE(unknown.out.find("The token is not valid"), std::string::npos) << unknown.out;
    // A refused token is still a secret, so neither stream may repeat it.
    EXPECT_EQ((unknown.out + unknown.err).find("not-our-token-5c1d"), std::string::npos);

    // Mixed outcomes: the worst decides the exit code; the good one is still written.
    const ProgramRun mixed = Cli({"stamp", "--out", out, good, folder_.Path() + "/missing.xml"});
    EXPECT_EQ(mixed.exit_code, 1);
    // The good document counts as stamped and not as skipped, since its earlier attempt was
    // refused and left no output.
    EXPECT_NE(mixed.out.find("2 document(s): 1 stamped, 0 skipped, 1 failed"), std::string::npos)
        << mixed.out;
}

TEST_F(SandboxFlow, ADocumentThatIsNotUtf8IsNamedAndNotSent) {
    std::string latin1 = SampleDocument("L-1");
    // The text Folio=" is 7 characters long, so an offset of 8 passes the L as well and lands on
    // the hyphen of L-1.
    const auto at = latin1.find("Folio=\"L-1\"") + 8;
    // In UTF-8 the byte D1 opens a two-byte sequence and needs a byte from 80 to BF after it. Here
    // the digit 1 follows, which is 31, so the sequence is broken and the offset to report is that
    // of D1 itself.
    latin1.replace(at, 1, "\xD1");  // an N with tilde in Latin-1
    const ProgramRun run =
        Cli({"stamp", "--out", folder_.Path() + "/out", folder_.Write("latin1.xml", latin1)});
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("is not UTF-8 (the first byte that is not, at offset " +
                           std::to_string(at) + "): a CFDI must be UTF-8"),
              std::string::npos)
        << run.out;
    // Nothing was sent: the next document is the first one charged.
    const ProgramRun next = Cli({"stamp", "--json", "--out", folder_.Path() + "/out",
                                 folder_.Write("utf8.xml", SampleDocument("L-2"))});
    ASSERT_EQ(next.exit_code, 0) << next.out;
    // A new sandbox account starts at 1000, so 999 leaves room for one charge only.
    EXPECT_EQ(JsonString(LinesWith(next.out, "\"result\":\"stamped\"").at(0), "balance"), "999");
}

TEST_F(SandboxFlow, AnUnreachableServiceEndsWithTheStatusCode) {
    const ProgramRun run = RunProgram({kProgram, "rfc", "--url", "http://127.0.0.1:1",
                                       "--token-file", sandbox_.TokenFile(), "EKU9003173C9"});
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_NE(run.err.find("the service at 127.0.0.1:1 cannot be reached: cannot connect"),
              std::string::npos)
        << run.err;
    // The user should read what is wrong with the connection, not the library's internal name for
    // the error.
    EXPECT_EQ(run.err.find("TRANSIENT_HTTP_ERROR"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(Sandbox::Token()), std::string::npos);

    const ProgramRun json = RunProgram({kProgram, "rfc", "--json", "--url", "http://127.0.0.1:1",
                                        "--token-file", sandbox_.TokenFile(), "EKU9003173C9"});
    EXPECT_EQ(json.exit_code, 4);
    // With --json the failure is a record on standard output, while the plain run above reports it
    // on the error stream. The position 0 requires the output to start with the record.
    EXPECT_EQ(json.out.rfind("{\"kind\":\"probe_failure\",\"command\":\"rfc\",", 0), 0u)
        << json.out;
    EXPECT_EQ(JsonString(json.out, "service"), "127.0.0.1:1") << json.out;
}

TEST_F(SandboxFlow, ABatchOf200IsStampedOnceAndASecondRunSkipsIt) {
    std::vector<std::string> arguments{"stamp", "--json", "--jobs",
                                       "8",     "--out",  folder_.Path() + "/out"};
    for (int i = 0; i < 200; ++i) {
        arguments.push_back(folder_.Write("doc-" + std::to_string(i) + ".xml",
                                          SampleDocument("BATCH-" + std::to_string(i))));
    }
    const ProgramRun first = Cli(arguments);
    ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
    const auto stamped = LinesWith(first.out, "\"result\":\"stamped\"");
    EXPECT_EQ(stamped.size(), 200u);
    // Sets drop duplicates, so 200 entries in each mean that no UUID was given out twice and no
    // file was reported twice.
    std::set<std::string> uuids, files;
    // Eight jobs can finish in any order, so the last line need not carry the final balance; the
    // lowest one does. The starting value only has to lie above any balance the account can have.
    long lowest_balance = 1000000;
    for (const std::string& line : stamped) {
        uuids.insert(JsonString(line, "uuid"));
        files.insert(JsonString(line, "file"));
        lowest_balance = std::min(lowest_balance, std::stol(JsonString(line, "balance")));
    }
    EXPECT_EQ(uuids.size(), 200u);
    EXPECT_EQ(files.size(), 200u);
    EXPECT_EQ(lowest_balance, 1000 - 200);  // each document charged once
    EXPECT_NE(first.out.find("\"total\":200,\"stamped\":200,\"skipped\":0,\"failed\":0"),
              std::string::npos);

    const ProgramRun second = Cli(arguments);
    ASSERT_EQ(second.exit_code, 0) << second.err;
    const auto skipped = LinesWith(second.out, "\"result\":\"skipped\"");
    EXPECT_EQ(skipped.size(), 200u);
    std::set<std::string> skipped_uuids;
    for (const std::string& line : skipped) skipped_uuids.insert(JsonString(line, "uuid"));
    // The skipped records must name the same UUIDs as the first run, which ties each skip to the
    // stamp that is already there.
    EXPECT_EQ(skipped_uuids, uuids);

    // Nothing was sent the second time: the next new document is charged as the 201st.
    const ProgramRun next = Cli({"stamp", "--json", "--out", folder_.Path() + "/out",
                                 folder_.Write("doc-200.xml", SampleDocument("BATCH-200"))});
    ASSERT_EQ(next.exit_code, 0) << next.out;
    // After 200 charges the balance was 800, and this document takes it to 799. Had the second run
    // sent even one document again, the figure would be lower.
    EXPECT_EQ(JsonString(LinesWith(next.out, "\"result\":\"stamped\"").at(0), "balance"), "799");
}

TEST_F(SandboxFlow, CancellationWithTheReceiversAcceptance) {
    // Income above the acceptance threshold to CACX7605101P8: its cancellation waits for CACX's
    // answer.
    const std::string out = folder_.Path() + "/out";
    const ProgramRun stamp =
        Cli({"stamp", "--json", "--out", out,
             folder_.Write("accept.xml", SampleDocument("C-1", "CACX7605101P8"))});
    ASSERT_EQ(stamp.exit_code, 0) << stamp.out;
    // The whole output can be searched because only one document was stamped.
    const std::string uuid = JsonString(stamp.out, "uuid");
    const std::string stamped = out + "/accept.xml";

    const ProgramRun vigente = Cli({"status", "--json", stamped});
    ASSERT_EQ(vigente.exit_code, 0) << vigente.err;
    EXPECT_NE(vigente.out.find("\"state\":\"Vigente\""), std::string::npos) << vigente.out;

    const std::string cancel = folder_.Path() + "/cancel.xml";
    // Signing is done locally with the issuer's key, so no connection options are passed; only the
    // cancel command that follows talks to the service.
    const ProgramRun sign_cancel =
        Cli({"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key", "--password-file",
             kPasswordFile, "-u", uuid, "--reason", "02", "-o", cancel},
            false);
    ASSERT_EQ(sign_cancel.exit_code, 0) << sign_cancel.err;
    const ProgramRun cancelled = Cli({"cancel", "--json", cancel});
    ASSERT_EQ(cancelled.exit_code, 0) << cancelled.err;
    EXPECT_NE(cancelled.out.find("\"uuid\":\"" + uuid + "\""), std::string::npos) << cancelled.out;
    EXPECT_NE(cancelled.out.find("\"uuid_status\":201"), std::string::npos) << cancelled.out;

    // Asked for the receiver's RFC, because it is the receiver who has to answer the request.
    const ProgramRun pending = Cli({"pending", "--json", "CACX7605101P8"});
    ASSERT_EQ(pending.exit_code, 0) << pending.err;
    EXPECT_NE(pending.out.find(uuid), std::string::npos) << pending.out;

    const std::string answer = folder_.Path() + "/answer.xml";
    // Signed with the receiver's certificate this time. An answer under the issuer's key would not
    // be the receiver's consent.
    const ProgramRun sign_answer =
        Cli({"sign-answer", "--json", "--cert", kCacx + ".cer", "--key", kCacx + ".key",
             "--password-file", kPasswordFile, "-u", uuid, "--accept", "--pac-rfc", "SBX010101AB1",
             "-o", answer},
            false);
    ASSERT_EQ(sign_answer.exit_code, 0) << sign_answer.err;
    EXPECT_EQ(sign_answer.out.rfind("{\"kind\":\"sign_answer_result\",\"document\":"
                                    "\"SolicitudAceptacionRechazo\",",
                                    0),
              0u)
        << sign_answer.out;
    EXPECT_NE(sign_answer.out.find("\"uuids\":[\"" + uuid + "\"],"), std::string::npos)
        << sign_answer.out;
    const ProgramRun answered = Cli({"answer", "--json", answer});
    ASSERT_EQ(answered.exit_code, 0) << answered.err;
    EXPECT_NE(answered.out.find("\"uuid_status\":1000"), std::string::npos) << answered.out;

    // The same file and the same question as before the cancellation. The file has not changed, so
    // the new state comes from the service.
    const ProgramRun cancelado = Cli({"status", stamped});
    ASSERT_EQ(cancelado.exit_code, 0) << cancelado.err;
    EXPECT_NE(cancelado.out.find("state: Cancelado\n"), std::string::npos) << cancelado.out;

    // A cancellation document signed by someone else than its issuer is refused.
    const std::string forged = folder_.Path() + "/forged.xml";
    // Here the certificate belongs to the receiver while --rfc names the issuer. The signing
    // command accepts the mismatch, which leaves it to the service to refuse the document.
    ASSERT_EQ(
        Cli({"sign-cancel", "--cert", kCacx + ".cer", "--key", kCacx + ".key", "--password-file",
             kPasswordFile, "-u", uuid, "--rfc", "EKU9003173C9", "-o", forged},
            false)
            .exit_code,
        0);
    // The two codes show where each file was stopped: 3 is the service's refusal of the signer, 1
    // is a document of the wrong kind, as this answer is a SolicitudAceptacionRechazo.
    EXPECT_EQ(Cli({"cancel", forged}).exit_code, 3);
    EXPECT_EQ(Cli({"cancel", answer}).exit_code, 1);  // not a Cancelacion
}

TEST_F(SandboxFlow, RefusalsOfSingleDocumentsHaveTheirOwnExitCodeAndMeanings) {
    const std::string unknown_uuid = "0F0E0D0C-0B0A-4909-8807-060504030201";
    const std::string cancel = folder_.Path() + "/cancel-unknown.xml";
    ASSERT_EQ(Cli({"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key",
                   "--password-file", kPasswordFile, "-u", unknown_uuid, "-o", cancel},
                  false)
                  .exit_code,
              0);
    const ProgramRun cancelled = Cli({"cancel", "--json", cancel});
    // Code 6 marks a request that was carried out and whose answer refuses the document, as
    // opposed to 3, where the service turns the call itself down.
    EXPECT_EQ(cancelled.exit_code, 6) << cancelled.out << cancelled.err;
    EXPECT_NE(cancelled.out.find("205"), std::string::npos) << cancelled.out;
    EXPECT_NE(cancelled.out.find("the authority knows no document with this UUID"),
              std::string::npos)
        << cancelled.out;
    EXPECT_NE(cancelled.err.find("refused 1 document"), std::string::npos) << cancelled.err;
    // The codes went to standard output as JSON, not to the lines above.
    EXPECT_NE(cancelled.err.find("in the JSON records on standard output"), std::string::npos)
        << cancelled.err;
    // The same cancellation in plain text: the closing message has to point to the place where the
    // codes were really printed, and that changes with the output mode.
    const ProgramRun in_text = Cli({"cancel", cancel});
    EXPECT_EQ(in_text.exit_code, 6) << in_text.out << in_text.err;
    EXPECT_NE(in_text.err.find("their meanings above"), std::string::npos) << in_text.err;

    // The values are given one by one because no stamped file exists for this UUID.
    const ProgramRun not_found =
        Cli({"status", "--issuer", "EKU9003173C9", "--receiver", "CACX7605101P8", "--total",
             "100.00", "--uuid", unknown_uuid});
    EXPECT_EQ(not_found.exit_code, 6) << not_found.out << not_found.err;
    EXPECT_NE(not_found.out.find("No Encontrado"), std::string::npos) << not_found.out;
    EXPECT_NE(not_found.out.find("the authority knows no document with these values"),
              std::string::npos)
        << not_found.out;

    // An answer to a request that was already answered.
    const std::string out = folder_.Path() + "/out";
    const ProgramRun stamp =
        Cli({"stamp", "--json", "--out", out,
             folder_.Write("twice.xml", SampleDocument("E-1", "CACX7605101P8"))});
    ASSERT_EQ(stamp.exit_code, 0) << stamp.out;
    const std::string uuid = JsonString(stamp.out, "uuid");
    const std::string request = folder_.Path() + "/request.xml";
    ASSERT_EQ(Cli({"sign-cancel", "--cert", kEku + ".cer", "--key", kEku + ".key",
                   "--password-file", kPasswordFile, "-u", uuid, "-o", request},
                  false)
                  .exit_code,
              0);
    // This request has to go first, as it creates the pending entry that the receiver then
    // answers.
    ASSERT_EQ(Cli({"cancel", request}).exit_code, 0);
    const std::string answer = folder_.Path() + "/answer.xml";
    ASSERT_EQ(
        Cli({"sign-answer", "--cert", kCacx + ".cer", "--key", kCacx + ".key", "--password-file",
             kPasswordFile, "-u", uuid, "--reject", "--pac-rfc", "SBX010101AB1", "-o", answer},
            false)
            .exit_code,
        0);
    ASSERT_EQ(Cli({"answer", answer}).exit_code, 0);
    // The identical file is sent a second time. The first answer was a rejection, and that settles
    // the request just as an acceptance would.
    const ProgramRun again = Cli({"answer", answer});
    EXPECT_EQ(again.exit_code, 6) << again.out << again.err;
    EXPECT_NE(again.out.find("1002"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("had already been received"), std::string::npos) << again.out;
}

TEST_F(SandboxFlow, JsonOutputHasOneKeyStyleNumbersAndEmptyLists) {
    const ProgramRun none = Cli({"pending", "--json", "CACX7605101P8"});
    ASSERT_EQ(none.exit_code, 0) << none.err;
    EXPECT_TRUE(EveryLineIsAJsonObject(none.out)) << none.out;
    // The comma right after the digits shows that the code is written as a number and not as a
    // quoted string.
    EXPECT_NE(none.out.find("\"status_code\":1101,"), std::string::npos) << none.out;
    // An empty result must still have its key with an empty list, so that a reader of the output
    // needs no special case for a missing one.
    EXPECT_NE(none.out.find("\"requests\":[]"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("\"refused\":0"), std::string::npos) << none.out;

    const ProgramRun refused = Cli({"postal-date", "--json", "00000"});
    EXPECT_EQ(refused.exit_code, 3);
    ASSERT_TRUE(EveryLineIsAJsonObject(refused.out)) << refused.out;
    EXPECT_NE(refused.out.find("\"result_type\":\"FAIL\",\"errors\":[{\"code\":"),
              std::string::npos)
        << refused.out;
    // The message's first line is the error; the service's codes under it are details.
    EXPECT_NE(refused.out.find("\"error\":\"the service answered FAIL\",\"details\":[\"["),
              std::string::npos)
        << refused.out;

    const ProgramRun rfc = Cli({"rfc", "--json", "EKU9003173C9"});
    EXPECT_TRUE(EveryLineIsAJsonObject(rfc.out)) << rfc.out;
    const ProgramRun rate =
        Cli({"exchange-rate", "--json", "--currency", "USD", "--date", "2023-07-10"});
    EXPECT_NE(rate.out.find("{\"kind\":\"exchange_rate\",\"currency\":\"USD\",\"date\":"
                            "\"2023-07-10\",\"amount\":17.1288}"),
              std::string::npos)
        << rate.out;

    // No key in upper case anywhere.
    for (const std::string& out : {none.out, refused.out, rfc.out, rate.out}) {
        // The pattern finds a quoted name made of letters and underscores that has a capital in it
        // and is followed by a colon. It would catch "statusCode": but not "status_code":, and a
        // value such as "USD" passes because no colon comes after its quote.
        EXPECT_FALSE(std::regex_search(out, std::regex("\"[a-z_]*[A-Z][A-Za-z_]*\":"))) << out;
    }
}

TEST_F(SandboxFlow, AdditionalResources) {
    // The second RFC contains an ampersand, which has to travel to the service and come back in
    // the JSON unchanged.
    const ProgramRun rfc = Cli({"rfc", "--json", "EKU9003173C9", "H&E951128469", "AAA010101AAA"});
    ASSERT_EQ(rfc.exit_code, 0) << rfc.err;
    EXPECT_NE(rfc.out.find("{\"kind\":\"rfc_status\",\"rfc\":\"EKU9003173C9\",\"registry_status\":"
                           "1,\"sncf\":\"No\",\"subcontracting\":\"No\"}"),
              std::string::npos)
        << rfc.out;
    EXPECT_NE(rfc.out.find("{\"kind\":\"rfc_status\",\"rfc\":\"H&E951128469\",\"registry_status\":"
                           "1,\"sncf\":\"No\",\"subcontracting\":\"Si\"}"),
              std::string::npos);
    // An RFC that is not registered is a valid answer with status 0, not a failure, so the command
    // as a whole still ends with 0.
    EXPECT_NE(rfc.out.find("\"rfc\":\"AAA010101AAA\",\"registry_status\":0"), std::string::npos);

    const ProgramRun rate = Cli({"exchange-rate", "--currency", "USD", "--date", "2023-07-10"});
    ASSERT_EQ(rate.exit_code, 0) << rate.err;
    EXPECT_EQ(rate.out, "USD on 2023-07-10: 17.1288\n");

    const ProgramRun date = Cli({"postal-date", "--json", "32000"});
    ASSERT_EQ(date.exit_code, 0) << date.err;
    // Only the first two digits of the year are compared, so the test does not depend on the day
    // it runs.
    EXPECT_NE(date.out.find("{\"kind\":\"postal_date\",\"postal_code\":\"32000\",\"date\":\"20"),
              std::string::npos)
        << date.out;

    const ProgramRun unknown = Cli({"postal-date", "00000"});
    EXPECT_EQ(unknown.exit_code, 3) << unknown.out << unknown.err;
    EXPECT_NE(unknown.err.find("Unknown postal code"), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace cfdi33::testing
