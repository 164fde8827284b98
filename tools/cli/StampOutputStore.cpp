/*
 * Maps inputs to files in the output folder and decides from their contents alone whether an input
 * is already finished. There is no separate journal: Inspect takes the stamp out of an existing
 * output, inserts it into the input again and compares the bytes. The two free functions find
 * inputs whose outputs would overwrite an input or each other, and are meant to be asked before a
 * store exists, since its constructor creates the folder.
 */
#include "StampOutputStore.h"

#include "CliFailure.h"
#include "DocumentDetection.h"
#include "FileAccess.h"
#include "StampInsertion.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace cfdi33::cli {

namespace fs = std::filesystem;

StampOutputStore::StampOutputStore(std::string folder) : folder_(std::move(folder)) {
    std::error_code error;
    fs::create_directories(folder_, error);
    // An existing folder is no error; the second test catches a path that exists as something
    // else.
    if (error || !fs::is_directory(folder_)) {
        throw CliFailure(kExitLocalError, "cannot use " + folder_ + " as the output folder" +
                                              (error ? ": " + error.message() : std::string()));
    }
    // Best effort: only regular files directly in the folder are looked at, and a failed listing
    // or removal is ignored.
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (entry.is_regular_file(error) &&
            IsAbandonedTemporaryFile(entry.path().filename().string())) {
            fs::remove(entry.path(), error);
        }
    }
}

std::string StampOutputStore::PathFor(const std::string& input) const {
    // The input's own directories are dropped: in/a.xml with folder out gives out/a.xml.
    return (fs::path(folder_) / fs::path(input).filename()).string();
}

PreviousOutput StampOutputStore::Inspect(const std::string& input,
                                         std::string_view input_bytes) const {
    const std::string path = PathFor(input);
    std::error_code error;
    if (!fs::exists(path, error)) return {};
    try {
        const std::string output = ReadWholeFile(path);
        // The stamp this tool inserts is one self-closing element whose
        // attribute values are escaped, so its first "/>" ends it. Putting it
        // into the input again must give the output byte for byte.
        const auto begin = output.find("<tfd:TimbreFiscalDigital");
        // If begin was not found, this search finds nothing either.
        const auto end = output.find("/>", begin);
        if (begin != std::string::npos && end != std::string::npos) {
            // The 2 takes in the closing "/>": begin 100 and end 340 give 242 characters.
            const std::string_view stamp = std::string_view(output).substr(begin, end + 2 - begin);
            if (InsertFiscalStamp(input_bytes, stamp) == output) {
                return {PreviousOutput::State::Done, DetectDocument(output).StampUuid};
            }
        }
    } catch (const CliFailure&) {
        // Unreadable, or not a document of ours: stale all the same.
    }
    return {PreviousOutput::State::Stale, {}};
}

void StampOutputStore::Write(const std::string& input, const std::string& stamped) const {
    WriteFileAtomically(PathFor(input), stamped);
}

std::optional<std::string> FindInputInFolder(const std::vector<std::string>& inputs,
                                             const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    for (const std::string& input : inputs) {
        fs::path parent = fs::path(input).parent_path();
        // A bare file name has an empty parent, which names no directory to compare.
        if (parent.empty()) parent = ".";
        // Compares the directories themselves, so different spellings or a symbolic link to the
        // same folder still match; a path that cannot be examined counts as different.
        if (fs::equivalent(parent, folder, error)) return input;
    }
    return std::nullopt;
}

std::optional<std::string> FindSharedFileName(const std::vector<std::string>& inputs) {
    std::set<std::string> seen;
    for (const std::string& input : inputs) {
        const std::string name = fs::path(input).filename().string();
        // The insertion fails when the name is already in the set, which marks the second input
        // with that name.
        if (!seen.insert(name).second) return name;
    }
    return std::nullopt;
}

}  // namespace cfdi33::cli
