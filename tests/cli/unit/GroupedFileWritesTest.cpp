// GroupedFileWrites: every file in place after Finish, whatever the threads,
// and a group that cannot be put in place named and cleaned up.
#include "cli/files/GroupedFileWrites.h"
#include "cli/failures/CliFailure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::testing {
namespace {

namespace fs = std::filesystem;
using cfdi33::cli::CliFailure;
using cfdi33::cli::GroupedFileWrites;

// Owns a fresh temporary folder for one test and removes it with its contents at the end of the
// scope. Copying is deleted because two owners would remove the same folder.
class Folder {
public:
    Folder() {
        // mkdtemp replaces the X characters in place, so it needs a writable string. When it fails
        // the path stays empty, which the tests check with ASSERT before they use it.
        std::string pattern = (fs::temp_directory_path() / "grouped-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~Folder() {
        // The error_code overload reports a filesystem error instead of throwing it, since an
        // exception leaving a destructor would end the process.
        std::error_code error;
        fs::remove_all(path_, error);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up as a
// mismatch with the expected text.
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(GroupedFileWrites, EightThreadsWritingInGroupsLeaveEveryFileAndNoTemporary) {
    const Folder folder;
    ASSERT_FALSE(folder.Path().empty());
    {
        GroupedFileWrites writes(folder.Path(), 16);
        std::vector<std::thread> threads;
        // t is captured by value because the loop changes it while the threads run. Names come
        // from t * 25 + i, so thread 2 writes 50 to 74 and no two threads share a name.
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 25; ++i) {
                    const std::string name = std::to_string(t * 25 + i);
                    writes.Write(folder.Path() + "/" + name + ".xml", "<doc n=\"" + name + "\"/>");
                }
            });
        // All threads are joined before Finish, so no Write can still be running or arrive after
        // it.
        for (auto& thread : threads) thread.join();
        writes.Finish();
    }
    const std::vector<std::string> names = Names(folder.Path());
    // The count also catches leftovers: one temporary file beside the 200 documents would make it
    // 201.
    EXPECT_EQ(names.size(), 200u);
    for (int n = 0; n < 200; ++n)
        EXPECT_EQ(Read(folder.Path() + "/" + std::to_string(n) + ".xml"),
                  "<doc n=\"" + std::to_string(n) + "\"/>");
}

TEST(GroupedFileWrites, AGroupThatCannotBePutInPlaceIsNamedAndLeavesNoTemporary) {
    const Folder folder;
    ASSERT_FALSE(folder.Path().empty());
    GroupedFileWrites writes(folder.Path(), 64);
    // A folder is refused at once; one made under the name after the write,
    // before the group is committed, cannot be replaced by a file.
    fs::create_directories(folder.Path() + "/folder.xml");
    EXPECT_THROW(writes.Write(folder.Path() + "/folder.xml", "<a/>"), CliFailure);
    writes.Write(folder.Path() + "/free.xml", "<a/>");
    writes.Write(folder.Path() + "/taken.xml", "<b/>");
    // Creating inside also creates taken.xml as a folder, so the name belongs to a folder that is
    // not empty when Finish runs.
    fs::create_directories(folder.Path() + "/taken.xml/inside");
    try {
        writes.Finish();
        ADD_FAILURE() << "Finish did not fail";
    } catch (const CliFailure& failure) {
        // free.xml was written too, so the message has to name the file that failed and not just
        // the folder.
        EXPECT_NE(std::string(failure.what()).find("cannot write " + folder.Path() + "/taken.xml"),
                  std::string::npos)
            << failure.what();
    }
    for (const std::string& name : Names(folder.Path()))
        EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
    // A write after a failed group fails too rather than seeming to succeed.
    EXPECT_THROW(writes.Write(folder.Path() + "/later.xml", "<c/>"), CliFailure);
}

}  // namespace
}  // namespace cfdi33::testing
