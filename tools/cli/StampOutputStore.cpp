#include "StampOutputStore.h"

#include "CliFailure.h"
#include "DocumentDetection.h"
#include "FileAccess.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace cfdi33cli {

namespace fs = std::filesystem;

StampOutputStore::StampOutputStore(std::string folder) : folder_(std::move(folder)) {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error || !fs::is_directory(folder_)) {
        throw CliFailure(kExitLocalError, "cannot use " + folder_ + " as the output folder" +
                                              (error ? ": " + error.message() : std::string()));
    }
}

std::string StampOutputStore::PathFor(const std::string& input) const {
    return (fs::path(folder_) / fs::path(input).filename()).string();
}

std::optional<std::string> StampOutputStore::StampedUuid(const std::string& input) const {
    const std::string path = PathFor(input);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    try {
        const DetectedDocument detected = DetectDocument(ReadWholeFile(path));
        if (detected.Stamped) return detected.StampUuid;
    } catch (const CliFailure&) {
        // An unreadable or foreign file there is overwritten by a fresh stamp.
    }
    return std::nullopt;
}

void StampOutputStore::Write(const std::string& input, const std::string& stamped) const {
    WriteFileAtomically(PathFor(input), stamped);
}

std::optional<std::string> FindSharedFileName(const std::vector<std::string>& inputs) {
    std::set<std::string> seen;
    for (const std::string& input : inputs) {
        const std::string name = fs::path(input).filename().string();
        if (!seen.insert(name).second) return name;
    }
    return std::nullopt;
}

}  // namespace cfdi33cli
