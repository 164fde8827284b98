// The --out folder of a batch: one output per input, under the input's file
// name. Opening it locks it for the run (FolderLock), then removes the
// temporary files a killed run left there. Each output is written by the
// rule of every output (OutputTarget).
#ifndef CFDI33_TOOLS_CLI_OUTPUTFOLDER_H
#define CFDI33_TOOLS_CLI_OUTPUTFOLDER_H

#include "cli/files/FolderLock.h"

#include <optional>
#include <string>
#include <vector>

namespace cfdi33::cli {

class OutputFolder {
public:
    // Creates the folder when it is missing; raises CliFailure when it cannot,
    // or when another run holds it.
    explicit OutputFolder(std::string folder);

    // Raises CliFailure for an input named like the folder's lock file.
    std::string PathFor(const std::string& input) const;

    // What the output of input holds now; nothing when there is no such file,
    // or when it is a device or FIFO (it holds no document to compare).
    // Raises CliFailure when it is there but cannot be read.
    std::optional<std::string> Existing(const std::string& input) const;

    void Write(const std::string& input, const std::string& content) const;

    // Raises CliFailure (local error) when a folder, or a link to one, stands
    // where the output of input goes: no document can be written there.
    void RefuseFolderAt(const std::string& input) const;

    // See FolderLock::Release.
    void ReleaseLock() { lock_.Release(); }

private:
    std::string folder_;
    FolderLock lock_;
};

// The first input that lies in folder itself (its output would replace it).
std::optional<std::string> FindInputInFolder(const std::vector<std::string>& inputs,
                                             const std::string& folder);

// The first file name that two inputs share (their outputs would collide).
std::optional<std::string> FindSharedFileName(const std::vector<std::string>& inputs);

}  // namespace cfdi33::cli

#endif
