// One run per output folder: an advisory lock (flock) on a file in the
// folder, held while the run lasts. Two batches writing the same folder would
// each take the other's outputs for stale documents, or replace them; the
// second one is refused at once instead. The kernel drops the lock when the
// process ends, however it ends, so a killed run leaves no lock behind (only
// its file, holding the dead PID, which the next run takes over); a run that
// ends removes the file, and the folder holds its documents alone.
#ifndef CFDI33_TOOLS_CLI_FOLDERLOCK_H
#define CFDI33_TOOLS_CLI_FOLDERLOCK_H

#include "handles/UniqueFd.h"

#include <string>

namespace cfdi33::cli {

// Hidden, and no document's name: folder scans (*.xml) and resume pass it by.
inline constexpr char kFolderLockName[] = ".cfdi33.lock";

class FolderLock {
public:
    // Raises CliFailure: a usage error naming the holder's PID when another
    // process holds the folder, a local error when the lock file cannot be
    // made.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(FolderLock&&) noexcept = default;
    // Removes the lock file and gives the lock up now, for a run that ends
    // without unwinding (an interrupted batch leaves calls in flight).
    void Release();
    FolderLock& operator=(FolderLock&&) = delete;

private:
    std::string path_;
    handles::UniqueFd file_;
};

}  // namespace cfdi33::cli

#endif
