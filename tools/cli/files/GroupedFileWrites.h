// The writes of a batch into one folder, made durable a group at a time.
// Each file goes to a temporary file beside its target; when a group is
// full, a thread of its own flushes the file system once, which brings the
// group's files to the disk, renames them into place and flushes the folder,
// while the writers go on. After a crash each target is the old file or the
// whole new one, as with WriteFileAtomically, for one flush per group instead
// of two per file, and without the writers waiting for the disk. A file
// whose group was not committed when the process died leaves its temporary
// behind, and OutputFolder removes such files.
#ifndef CFDI33_TOOLS_CLI_GROUPEDFILEWRITES_H
#define CFDI33_TOOLS_CLI_GROUPEDFILEWRITES_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace cfdi33::cli {

class GroupedFileWrites {
public:
    GroupedFileWrites(std::string folder, size_t group_size);
    // Finishes, and drops a failure (Finish reports it).
    ~GroupedFileWrites();
    GroupedFileWrites(const GroupedFileWrites&) = delete;
    GroupedFileWrites& operator=(const GroupedFileWrites&) = delete;

    // path lies in the folder. Safe from any thread; raises CliFailure (local
    // error) when the file cannot be written, or when an earlier group could
    // not be committed.
    void Write(const std::string& path, const std::string& content);

    // Commits the rest and waits for every group; call once the writers are
    // done. Raises CliFailure naming the first file that could not be put in
    // place.
    void Finish();

private:
    using Pending = std::vector<std::pair<std::string, std::string>>;  // temporary, target
    void CommitGroups();
    void CommitGroup(const Pending& group) const;

    std::string folder_;
    size_t group_size_;
    std::mutex mutex_;
    std::condition_variable group_ready_;
    Pending pending_;
    std::deque<Pending> full_;
    bool finishing_ = false;
    std::string failure_;
    std::thread committer_;
};

}  // namespace cfdi33::cli

#endif
