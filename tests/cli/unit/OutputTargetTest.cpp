// Every output goes through one rule: links are written through to their
// file and stay links, devices, FIFOs and sockets are written as they are and
// stay what they are, and what cannot be written safely is refused by name.
#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"
#include "cli/files/FolderLock.h"
#include "cli/files/GroupedFileWrites.h"
#include "cli/files/OutputFolder.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace cfdi33::testing {
namespace {

namespace fs = std::filesystem;
using cli::CliFailure;

const std::string kDocument = "<doc>written</doc>\n";

// symlink_status looks at the link itself; plain status would follow it and give the type of the
// target.
bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

// No temporary file of a write left behind in folder.
bool NoTemporaryIn(const std::string& folder) {
    // Looks at this folder alone and not below it, so a test that writes into several folders
    // calls it for each one.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp.") != std::string::npos) return false;
    return true;
}

// A FIFO's reader on a thread of its own: open() of the writer waits for it.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : thread_([this, path] { text_ = ReadFile(path); }) {}
    // Joining first makes the text complete and lets it be read without a race. Call it exactly
    // once for each reader: a second join would throw, and destroying a thread that was never
    // joined ends the program.
    std::string Text() {
        thread_.join();
        return text_;
    }

private:
    // text_ must stay declared before thread_. Members are built in the order of declaration, and
    // the thread, which starts in the constructor, assigns to text_ and needs it to exist already.
    std::string text_;
    std::thread thread_;
};

TEST(OutputTarget, LinksAreWrittenThroughToTheirFileAndStayLinks) {
    const TemporaryFolder folder;
    fs::create_directories(folder.Path() + "/other");
    const std::string same_folder = folder.Write("same.xml", "old");
    const std::string elsewhere = folder.Write("other/real.xml", "old");
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory, so near-link.xml leads to the same.xml beside it.
    fs::create_symlink("same.xml", folder.Path() + "/near-link.xml");
    fs::create_symlink(elsewhere, folder.Path() + "/far-link.xml");
    // A link to a link, and a link to a file yet to be made.
    fs::create_symlink("far-link.xml", folder.Path() + "/chain.xml");
    fs::create_symlink("other/new.xml", folder.Path() + "/to-new.xml");

    const struct {
        const char* link;
        std::string target;
    } cases[] = {{"near-link.xml", same_folder},
                 {"far-link.xml", elsewhere},
                 {"chain.xml", elsewhere},
                 {"to-new.xml", folder.Path() + "/other/new.xml"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = folder.Path() + "/" + c.link;
        // Each case starts from a known state. far-link.xml and chain.xml end at the same
        // real.xml, so without the reset the second would find the text of the first. For
        // to-new.xml the target is not put back, so the write has to create the file through a
        // link that points to nothing yet.
        fs::remove(c.target);
        if (std::string(c.link) != "to-new.xml")
            folder.Write(fs::relative(c.target, folder.Path()), "old");
        // Adding the link's name gives each case a text of its own, so content left by an earlier
        // case cannot pass for this one.
        cli::WriteOutput(link, kDocument + c.link);
        EXPECT_TRUE(IsLink(link));
        EXPECT_EQ(ReadFile(c.target), kDocument + c.link);
    }
    // Both folders are checked because a temporary file could be left beside the link or beside
    // the file it leads to.
    EXPECT_TRUE(NoTemporaryIn(folder.Path()));
    EXPECT_TRUE(NoTemporaryIn(folder.Path() + "/other"));
}

TEST(OutputTarget, DevicesFifosAndSocketsAreWrittenAsTheyAre) {
    const TemporaryFolder folder;
    cli::WriteOutput("/dev/null", kDocument);
    struct stat null_status {};
    ASSERT_EQ(stat("/dev/null", &null_status), 0);
    // Had the write renamed a regular file over the path, it would no longer be a character
    // device.
    EXPECT_TRUE(S_ISCHR(null_status.st_mode));

    const std::string fifo = folder.Path() + "/pipe.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    FifoReader reader(fifo);
    cli::WriteOutput(fifo, kDocument);
    EXPECT_EQ(reader.Text(), kDocument);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

    // Through a link to the FIFO, as well.
    fs::create_symlink("pipe.xml", folder.Path() + "/pipe-link.xml");
    // The first reader has finished with its own open of the FIFO, so the second write needs a new
    // one.
    FifoReader through_link(fifo);
    cli::WriteOutput(folder.Path() + "/pipe-link.xml", kDocument);
    EXPECT_EQ(through_link.Text(), kDocument);
    EXPECT_TRUE(IsLink(folder.Path() + "/pipe-link.xml"));

    const std::string socket_path = folder.Path() + "/socket";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy adds no terminator. The address was zeroed and at most its size less one is copied, so
    // a zero byte still follows the path.
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening starts before WriteOutput runs, so its connection can be queued even if the server
    // thread has not reached accept yet.
    ASSERT_EQ(listen(listener, 1), 0);
    std::string received;
    std::thread server([&] {
        const int connection = accept(listener, nullptr, nullptr);
        char buffer[256];
        // The text may arrive in several pieces, so each is appended. read gives 0 once the other
        // side closes and a negative value on an error, and both end the loop.
        for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<size_t>(n));
        close(connection);
    });
    cli::WriteOutput(socket_path, kDocument);
    // The join comes before the comparison because the thread appends to received until the
    // connection ends.
    server.join();
    close(listener);
    EXPECT_EQ(received, kDocument);
    EXPECT_EQ(fs::status(socket_path).type(), fs::file_type::socket);
    EXPECT_TRUE(NoTemporaryIn(folder.Path()));
}

TEST(OutputTarget, RefusesWhatCannotBeWrittenSafelyAndSaysWhy) {
    const TemporaryFolder folder;
    fs::create_directories(folder.Path() + "/dir");
    fs::create_symlink("dir", folder.Path() + "/dir-link");
    // The folder missing does not exist, unlike the folder of to-new.xml in the links test. A link
    // to an absent file is written through when the file's folder is there, and refused when it is
    // not.
    fs::create_symlink("missing/x.xml", folder.Path() + "/dangling");
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{folder.Path() + "/dir", "it is a folder, not a file"},
                 {folder.Path() + "/dir-link", "it is a link to the folder"},
                 {folder.Path() + "/dangling", "whose folder does not exist"},
                 {folder.Path() + "/missing/x.xml", "does not exist"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            cli::WriteOutput(c.path, kDocument);
            ADD_FAILURE() << "written";
        } catch (const CliFailure& failure) {
            EXPECT_EQ(failure.Code(), cli::kExitLocalError);
            EXPECT_NE(std::string(failure.what()).find("cannot write " + c.path), std::string::npos)
                << failure.what();
            EXPECT_NE(std::string(failure.what()).find(c.reason), std::string::npos)
                << failure.what();
        }
    }
    // A refusal must leave the disk as it was: dir is still a folder with nothing put inside it,
    // and the missing folder was not created on the way.
    EXPECT_TRUE(fs::is_directory(folder.Path() + "/dir"));
    EXPECT_TRUE(fs::is_empty(folder.Path() + "/dir"));
    EXPECT_FALSE(fs::exists(folder.Path() + "/missing"));
}

// The folder writes of a batch follow the same rule: a link in the folder to
// a file elsewhere and a FIFO in the folder, among plain files grouped.
TEST(OutputTarget, GroupedFolderWritesFollowTheSameRule) {
    const TemporaryFolder folder;
    const std::string out = folder.Path() + "/out";
    fs::create_directories(out);
    fs::create_directories(folder.Path() + "/elsewhere");
    const std::string real = folder.Write("elsewhere/real.xml", "old");
    fs::create_symlink(real, out + "/linked.xml");
    // plain.xml does not exist yet, so this write has to create it beside the link, while
    // linked.xml replaces the text of a file that exists in another folder.
    fs::create_symlink("plain.xml", out + "/near.xml");
    ASSERT_EQ(mkfifo((out + "/pipe.xml").c_str(), 0600), 0);
    FifoReader reader(out + "/pipe.xml");
    {
        cli::GroupedFileWrites writes(out, 8);
        writes.Write(out + "/linked.xml", "linked");
        writes.Write(out + "/near.xml", "near");
        writes.Write(out + "/pipe.xml", "piped");
        writes.Write(out + "/other.xml", "other");
        writes.Finish();
    }
    EXPECT_EQ(reader.Text(), "piped");
    EXPECT_EQ(ReadFile(real), "linked");
    EXPECT_EQ(ReadFile(out + "/plain.xml"), "near");
    EXPECT_EQ(ReadFile(out + "/other.xml"), "other");
    EXPECT_TRUE(IsLink(out + "/linked.xml"));
    EXPECT_TRUE(IsLink(out + "/near.xml"));
    EXPECT_EQ(fs::status(out + "/pipe.xml").type(), fs::file_type::fifo);
    EXPECT_TRUE(NoTemporaryIn(out));
    EXPECT_TRUE(NoTemporaryIn(folder.Path() + "/elsewhere"));
}

// The lock is per open of its file, so two OutputFolders of one process
// exclude each other as two processes do.
TEST(OutputTarget, AnOutputFolderIsHeldByOneUserAtATime) {
    const TemporaryFolder folder;
    const std::string out = folder.Path() + "/out";
    {
        // first lives until the end of the block, so its lock is still held while second is being
        // made.
        const cli::OutputFolder first(out);
        try {
            const cli::OutputFolder second(out);
            ADD_FAILURE() << "the folder was taken twice";
        } catch (const CliFailure& failure) {
            EXPECT_EQ(failure.Code(), cli::kExitUsage);
            // The holder is this very process, so the number in the message must be its own
            // process id.
            EXPECT_NE(
                std::string(failure.what()).find("(process " + std::to_string(getpid()) + ")"),
                std::string::npos)
                << failure.what();
        }
        // The lock file is no document's output.
        EXPECT_THROW(first.PathFor(folder.Path() + "/" + cli::kFolderLockName), CliFailure);
    }
    // first was destroyed with the block above and its lock released, so the folder can be taken
    // again although it already exists.
    EXPECT_NO_THROW(cli::OutputFolder again(out));
}

}  // namespace
}  // namespace cfdi33::testing
