#include "cli/files/GroupedFileWrites.h"

#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"
#include "cli/files/OutputTarget.h"
#include "handles/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace cfdi33::cli {

GroupedFileWrites::GroupedFileWrites(std::string folder, size_t group_size)
    : folder_(std::move(folder)),
      group_size_(group_size > 0 ? group_size : 1),
      committer_([this] { CommitGroups(); }) {}

GroupedFileWrites::~GroupedFileWrites() {
    try {
        Finish();
    } catch (const CliFailure&) {
        // Reported by Finish when it is called; here only the thread must end.
    }
}

namespace {

// Whether file lies in folder: only there does the group's flush reach it.
bool LiesIn(const std::string& file, const std::string& folder) {
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (parent.empty()) parent = ".";
    std::error_code error;
    return std::filesystem::equivalent(parent, folder, error);
}

}  // namespace

void GroupedFileWrites::Write(const std::string& path, const std::string& content) {
    const OutputTarget target = ResolveOutputTarget(path);
    // A link to a file elsewhere (perhaps another file system), or a device
    // or FIFO, is written on its own, by the rule of every output.
    if (target.kind != OutputTarget::Kind::File || !LiesIn(target.path, folder_)) {
        WriteFileAtomically(path, content);
        return;
    }
    std::string temporary = WriteTemporaryFile(target.path, content, false);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_.empty()) {
        std::remove(temporary.c_str());
        throw CliFailure(kExitLocalError, failure_);
    }
    pending_.emplace_back(std::move(temporary), target.path);
    if (pending_.size() < group_size_) return;
    full_.push_back(std::move(pending_));
    pending_.clear();
    group_ready_.notify_one();
}

void GroupedFileWrites::Finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!pending_.empty()) full_.push_back(std::move(pending_));
        pending_.clear();
        finishing_ = true;
        group_ready_.notify_one();
    }
    if (committer_.joinable()) committer_.join();
    if (!failure_.empty()) throw CliFailure(kExitLocalError, failure_);
}

void GroupedFileWrites::CommitGroups() {
    for (;;) {
        Pending group;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            group_ready_.wait(lock, [this] { return !full_.empty() || finishing_; });
            if (full_.empty()) return;
            group = std::move(full_.front());
            full_.pop_front();
        }
        try {
            CommitGroup(group);
        } catch (const CliFailure& failure) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (failure_.empty()) failure_ = failure.what();
        }
    }
}

void GroupedFileWrites::CommitGroup(const Pending& group) const {
    auto fail = [&](const std::string& path, const std::string& reason) {
        for (const auto& entry : group) std::remove(entry.first.c_str());
        return CliFailure(kExitLocalError, "cannot write " + path + ": " + reason);
    };
    const handles::UniqueFd folder(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The temporaries' contents reach the disk before any of them gets its name.
    if (folder.Get() < 0 || syncfs(folder.Get()) != 0)
        throw fail(group.front().second, std::strerror(errno));
    for (const auto& [temporary, target] : group)
        if (std::rename(temporary.c_str(), target.c_str()) != 0)
            throw fail(target, std::strerror(errno));
    fsync(folder.Get());
}

}  // namespace cfdi33::cli
