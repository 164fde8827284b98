/*
 * Turns the inputs of a command line into one flat list of paths. An input that is a directory is
 * replaced, at its own position, by the sorted paths found in it; the others pass through
 * unchanged.
 */
#include "cli/files/InputFolders.h"

#include "common/AsciiLower.h"

#include "cli/failures/CliFailure.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace cfdi33::cli {

namespace fs = std::filesystem;

namespace {

bool HasXmlExtension(const fs::path& path) {
    return tools::AsciiLower(path.extension().string()) == ".xml";
}

std::vector<std::string> XmlFilesIn(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> files;
    // A failed increment also turns entry into the end iterator, so only the check after the loop
    // tells a broken listing from a complete one.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from error: an entry whose type cannot be read is skipped and does not end
        // the listing.
        std::error_code type_error;
        if (entry->is_regular_file(type_error) && HasXmlExtension(entry->path()))
            files.push_back(entry->path().string());
    }
    if (error)
        throw CliFailure(kExitLocalError,
                         "cannot list the folder " + folder + ": " + error.message());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<std::string> ExpandInputFolders(const std::vector<std::string>& inputs) {
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        std::error_code error;
        if (input != "-" && fs::is_directory(input, error)) {
            const std::vector<std::string> inside = XmlFilesIn(input);
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            // A missing path lands here too.
            files.push_back(input);
        }
    }
    return files;
}

}  // namespace cfdi33::cli
