// cfdi33 seal over many documents: folders and files, --out and --jobs, the
// summary, resuming by content, and the same bytes whatever the job count.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace cfdi33::testing {
namespace {

namespace fs = std::filesystem;

// Runs the seal command as a child process on documents derived from one sample, then checks exit
// codes, both output streams and the files left behind. Unsealed derives a document from the
// sample, WriteDocuments fills an input folder with such documents, and Seal adds the certificate
// options, so a test states just its inputs and destination. Each test has a temporary folder of
// its own, but the runs inside a test share it. The resuming checks build on outputs left by
// earlier runs, so their order matters.
const std::string kProgram = CFDI33_CLI_PROGRAM;
// A path stem without extension: Seal appends .cer and .key to it, so the certificate and its key
// come from the same pair.
const std::string kEku = FixturePath("csd/EKU9003173C9_30001000000500003416");
const std::string kCacx = FixturePath("csd/CACX7605101P8_30001000000400002451");

// The caller's arguments go after the fixed options, so a test can add flags, inputs and
// destinations freely. Standard input defaults to /dev/null, where a read ends at once instead of
// waiting for a terminal.
ProgramRun Seal(std::vector<std::string> arguments, const std::string& csd = kEku,
                const std::string& stdin_file = "/dev/null") {
    // The samples' Fecha is long past: the batch's mechanics are tested
    // here, the rules' checks in ValidateProgram.
    std::vector<std::string> command = {kProgram,
                                        "seal",
                                        "--no-validate",
                                        "--cert",
                                        csd + ".cer",
                                        "--key",
                                        csd + ".key",
                                        "--password-file",
                                        FixturePath("csd/password.txt")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command, {}, stdin_file);
}

// The CFDI 4.0 sample without its seal, made distinct by its Folio.
std::string Unsealed(int folio) {
    // Built on the first call and reused, so the fixture is read and stripped once however many
    // documents a test writes. The leading space in the pattern goes away with the attribute and
    // ties the match to the start of an attribute name.
    static const std::string sample =
        std::regex_replace(ReadFile(FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml")),
                           std::regex(" (Sello|NoCertificado|Certificado)=\"[^\"]*\""), "");
    return std::regex_replace(sample, std::regex("Folio=\"[0-9]+\""),
                              "Folio=\"" + std::to_string(folio) + "\"");
}

// count documents named doc-NNN.xml in folder/name.
std::string WriteDocuments(const TemporaryFolder& folder, const std::string& name, int count) {
    const std::string path = folder.Path() + "/" + name;
    fs::create_directories(path);
    for (int i = 0; i < count; ++i) {
        char file[32];
        // The number is padded to three digits and the name starts with the slash that joins it to
        // the folder: i = 2 gives /doc-002.xml, holding Folio 1002.
        std::snprintf(file, sizeof file, "/doc-%03d.xml", i);
        folder.Write(name + file, Unsealed(1000 + i));
    }
    return path;
}

TEST(SealBatch, SealsAFolderReportsEachDocumentAndResumesByContent) {
    TemporaryFolder folder;
    const std::string in = WriteDocuments(folder, "in", 6);
    std::string to_cacx = Unsealed(7);
    // The length 18 is that of the text searched for: 5 characters of Rfc=", 12 of the RFC and the
    // closing quote. The replacement is one character longer, which replace allows.
    to_cacx.replace(to_cacx.find("Rfc=\"EKU9003173C9\""), 18, "Rfc=\"CACX7605101P8\"");
    const std::string other_issuer = folder.Write("to-cacx.xml", to_cacx);
    const std::string out = folder.Path() + "/out";

    const ProgramRun eku = Seal({"--json", "--jobs", "3", "--out", out, in, other_issuer});
    // One refused document decides the exit code of the whole batch, though the other six are
    // sealed: 6 + 1 makes the total of 7 in the summary.
    EXPECT_EQ(eku.exit_code, 5) << eku.out << eku.err;
    EXPECT_TRUE(EveryLineIsAJsonObject(eku.out)) << eku.out;
    const auto summary = LinesWith(eku.out, "\"kind\":\"seal_summary\"");
    ASSERT_EQ(summary.size(), 1u) << eku.out;
    EXPECT_NE(summary[0].find("\"total\":7,\"sealed\":6,\"skipped\":0,\"failed\":1"),
              std::string::npos)
        << summary[0];
    const auto failed =
        LinesWith(eku.out, "\"file\":\"" + other_issuer + "\",\"result\":\"failed\"");
    ASSERT_EQ(failed.size(), 2u) << eku.out;  // its own line, and in the summary's list
    EXPECT_NE(failed[0].find("the certificate belongs to EKU9003173C9"), std::string::npos);
    EXPECT_FALSE(fs::exists(out + "/to-cacx.xml"));
    // Checks the files themselves, not just the report: each output path is taken from its JSON
    // line and given to verify.
    for (const auto& line : LinesWith(eku.out, "\"result\":\"sealed\"")) {
        const std::string output = JsonString(line, "output");
        EXPECT_EQ(RunProgram({kProgram, "verify", output}).exit_code, 0) << output;
    }
    // No name containing .tmp. may remain among the outputs once the batch has ended, even though
    // one document failed.
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
            << entry.path();

    // Again: every output is already what sealing gives, so nothing is written.
    const ProgramRun again = Seal({"--jobs", "2", "--out", out, in});
    // This run leaves out the document of the other issuer, so nothing fails and the exit code is
    // 0.
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_NE(again.out.find("6 document(s): 0 sealed, 6 skipped, 0 failed"), std::string::npos)
        << again.out;

    // An output that holds something else is stale until --force.
    folder.Write("out/doc-002.xml", "<other/>");
    const ProgramRun stale = Seal({"--out", out, in});
    // Without --force a differing output counts as a failure and is left untouched, as the
    // unchanged <other/> below shows.
    EXPECT_EQ(stale.exit_code, 1);
    EXPECT_NE(stale.out.find("stale output: " + out + "/doc-002.xml"), std::string::npos)
        << stale.out;
    EXPECT_EQ(ReadFile(out + "/doc-002.xml"), "<other/>");
    const ProgramRun forced = Seal({"--force", "--out", out, in});
    EXPECT_EQ(forced.exit_code, 0) << forced.out;
    // Even with --force the five outputs that already match are skipped; doc-002.xml alone is
    // rewritten.
    EXPECT_NE(forced.out.find("1 sealed, 5 skipped"), std::string::npos) << forced.out;
    EXPECT_EQ(RunProgram({kProgram, "verify", out + "/doc-002.xml"}).exit_code, 0);
}

// The two runs differ only in job count and output folder, so any difference between files of the
// same name would come from sealing concurrently.
TEST(SealBatch, ConcurrentJobsWriteByteForByteWhatOneJobWrites) {
    TemporaryFolder folder;
    const std::string in = WriteDocuments(folder, "in", 120);
    const ProgramRun one = Seal({"--quiet", "--jobs", "1", "--out", folder.Path() + "/one", in});
    ASSERT_EQ(one.exit_code, 0) << one.out << one.err;
    const ProgramRun many = Seal({"--quiet", "--jobs", "8", "--out", folder.Path() + "/many", in});
    ASSERT_EQ(many.exit_code, 0) << many.out << many.err;
    // The summary is printed to standard output even with --quiet.
    EXPECT_NE(many.out.find("120 document(s): 120 sealed"), std::string::npos) << many.out;
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path() + "/one")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(folder.Path() + "/many/" + name))
            << name;
        ++compared;
    }
    // Proves that the loop really compared the full set: with an empty folder it would have passed
    // without a single comparison.
    EXPECT_EQ(compared, 120u);
}

TEST(SealBatch, OneDocumentFromStandardInputToStandardOutput) {
    TemporaryFolder folder;
    const std::string input = folder.Write("in.xml", Unsealed(1));
    // With -o - standard output must hold the document and nothing else, so the summary is looked
    // for on standard error. The comparison with the file written by the next run would reveal a
    // stray report line.
    const ProgramRun piped = Seal({"-", "-o", "-"}, kEku, input);
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    const ProgramRun filed = Seal({input, "-o", folder.Path() + "/sealed.xml"});
    ASSERT_EQ(filed.exit_code, 0) << filed.err;
    EXPECT_EQ(piped.out, ReadFile(folder.Path() + "/sealed.xml"));
    EXPECT_NE(piped.err.find("1 document(s): 1 sealed"), std::string::npos) << piped.err;
    // A dash taken literally would have left a file of that name in the working directory.
    EXPECT_FALSE(fs::exists("-"));
    // /dev/stdout is standard output as well: the report moves to stderr.
    const ProgramRun device = Seal({input, "-o", "/dev/stdout"});
    ASSERT_EQ(device.exit_code, 0) << device.err;
    EXPECT_EQ(device.out, piped.out);
    EXPECT_NE(device.err.find("1 document(s): 1 sealed"), std::string::npos) << device.err;
}

TEST(SealBatch, WritesThroughLinksAndSpecialFilesAndRefusesFoldersBeforeSealing) {
    TemporaryFolder folder;
    const std::string input = folder.Write("in.xml", Unsealed(1));
    fs::create_directories(folder.Path() + "/kept");
    const std::string kept = folder.Write("kept/sealed.xml", "old");
    fs::create_symlink(kept, folder.Path() + "/link.xml");
    const ProgramRun linked = Seal({input, "-o", folder.Path() + "/link.xml"});
    ASSERT_EQ(linked.exit_code, 0) << linked.out << linked.err;
    // symlink_status looks at the link itself, where status would follow it. The link must survive
    // and its target must hold the sealed document: putting a new file in the link's place would
    // break the first, and leaving "old" in the target the second.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.Path() + "/link.xml")));
    EXPECT_EQ(RunProgram({kProgram, "verify", kept}).exit_code, 0);

    const ProgramRun discarded = Seal({input, "-o", "/dev/null"});
    EXPECT_EQ(discarded.exit_code, 0) << discarded.out << discarded.err;
    // The device must still be a character device afterwards, not a regular file put in its place.
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);

    // The target is relative to the link's own folder, where no folder called nowhere exists, so
    // the link cannot be written through.
    fs::create_symlink("nowhere/x.xml", folder.Path() + "/dangling.xml");
    for (const std::string& output : {folder.Path() + "/kept", folder.Path() + "/dangling.xml"}) {
        SCOPED_TRACE(output);
        const ProgramRun refused = Seal({input, "-o", output});
        EXPECT_EQ(refused.exit_code, 2) << refused.out << refused.err;
        EXPECT_NE(refused.err.find("cannot write " + output), std::string::npos) << refused.err;
        // The word must not appear on standard output at all: the destination is refused before
        // any document is reported as sealed.
        EXPECT_EQ(refused.out.find("sealed"), std::string::npos) << refused.out;
    }
    // The document sealed through the link earlier is still there after its folder was refused as
    // an output.
    EXPECT_EQ(ReadFile(folder.Path() + "/kept/sealed.xml").substr(0, 5), "<?xml");
}

TEST(SealBatch, RefusesArgumentsThatWouldLoseOrMixOutputs) {
    TemporaryFolder folder;
    const std::string in = WriteDocuments(folder, "in", 2);
    // Has the same file name as the first document in the in folder, so both would land on one
    // path under --out.
    const std::string twin = WriteDocuments(folder, "twin", 1) + "/doc-000.xml";
    const std::string empty = folder.Path() + "/empty";
    fs::create_directories(empty);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each case is refused with exit code 2 and a message on standard error. The folder in holds
    // two documents, which is why naming it with -o asks for two documents in one file.
    const std::vector<Case> cases = {
        {"-o with two documents", {in, "-o", folder.Path() + "/x.xml"}, "-o names the file of one"},
        {"no destination", {in}, "give --out DIR"},
        {"standard input into a folder", {"-", "--out", folder.Path() + "/out"}, "give -o FILE"},
        {"standard output as a folder", {in + "/doc-000.xml", "--out", "-"}, "give -o -"},
        {"two inputs of one name", {in, twin, "--out", folder.Path() + "/out"}, "two input files"},
        {"the inputs' own folder", {in, "--out", in}, "would replace the inputs"},
        {"an empty folder", {empty, "--out", folder.Path() + "/out"}, "no XML document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Seal(c.arguments);
        EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Several cases name this folder as destination, so its absence shows that they were refused
    // before it was created.
    EXPECT_FALSE(fs::exists(folder.Path() + "/out"));
}

}  // namespace
}  // namespace cfdi33::testing
