/*
 * Maps each input to the file of the same name in one folder, and reads, checks and writes the
 * files there. The constructor makes the folder, locks it and then clears leftovers. The methods
 * that take an input get their path from PathFor, so an input named like the lock file is refused
 * by them all. The two free functions check a list of inputs for clashes and need no lock.
 */
#include "cli/files/OutputFolder.h"

#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"
#include "cli/files/OutputTarget.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace cfdi33::cli {

namespace fs = std::filesystem;

namespace {

// Returns its argument so that the folder can be made within the initializer list, before the lock
// opens a file in it.
const std::string& Created(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        throw CliFailure(kExitLocalError, "cannot use " + folder + " as the output folder" +
                                              (error ? ": " + error.message() : std::string()));
    }
    return folder;
}

}  // namespace

// folder_ must stay declared before lock_, since Created reads it. The sweep comes after the lock
// because the temporaries of a run still at work would match too.
OutputFolder::OutputFolder(std::string folder)
    : folder_(std::move(folder)), lock_(Created(folder_)) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (entry.is_regular_file(error) &&
            IsAbandonedTemporaryFile(entry.path().filename().string())) {
            fs::remove(entry.path(), error);
        }
    }
}

std::string OutputFolder::PathFor(const std::string& input) const {
    // Only the last component counts: with the folder out, in/a.xml gives out/a.xml.
    const fs::path name = fs::path(input).filename();
    if (name == kFolderLockName)
        throw CliFailure(kExitUsage, input + " has the name of the output folder's lock file (" +
                                         std::string(kFolderLockName) + "): rename it");
    return (fs::path(folder_) / name).string();
}

std::optional<std::string> OutputFolder::Existing(const std::string& input) const {
    const std::string path = PathFor(input);
    std::error_code error;
    // exists follows links, so a link to a missing file counts as no output.
    if (!fs::exists(path, error)) return std::nullopt;
    // Reading a FIFO would wait for a writer; a device holds no document.
    if (ResolveOutputTarget(path).kind == OutputTarget::Kind::Special) return std::nullopt;
    return ReadWholeFile(path);
}

void OutputFolder::RefuseFolderAt(const std::string& input) const {
    const std::string path = PathFor(input);
    std::error_code error;
    // Links are followed here, which catches a link to a folder; is_symlink then only picks the
    // wording.
    if (!fs::is_directory(path, error)) return;
    const bool link = fs::is_symlink(path, error);
    throw CliFailure(kExitLocalError,
                     path + (link ? " is a link to a folder" : " is a folder") +
                         ", not a document: the output cannot be written there (move it away)");
}

void OutputFolder::Write(const std::string& input, const std::string& content) const {
    WriteFileAtomically(PathFor(input), content);
}

std::optional<std::string> FindInputInFolder(const std::vector<std::string>& inputs,
                                             const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    for (const std::string& input : inputs) {
        fs::path parent = fs::path(input).parent_path();
        if (parent.empty()) parent = ".";
        // Compares the directories themselves, not their spelling, so ./out or a link to out
        // matches out.
        if (fs::equivalent(parent, folder, error)) return input;
    }
    return std::nullopt;
}

std::optional<std::string> FindSharedFileName(const std::vector<std::string>& inputs) {
    std::set<std::string> seen;
    for (const std::string& input : inputs) {
        const std::string name = fs::path(input).filename().string();
        // A second insert of a name fails: a/x.xml and b/x.xml give x.xml.
        if (!seen.insert(name).second) return name;
    }
    return std::nullopt;
}

}  // namespace cfdi33::cli
