#include "cli/files/OutputTarget.h"

#include "cli/failures/CliFailure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace cfdi33::cli {

namespace {

namespace fs = std::filesystem;

// As the kernel allows (MAXSYMLINKS).
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The /proc links (/dev/stdout, /dev/fd/N) name open files, pipes and
// sockets of the process; their text is no path to follow, and the file
// behind them is someone's open descriptor, which a rename would cut off.
bool IsProcessLink(const std::string& path) { return path.rfind("/proc/", 0) == 0; }

std::string ReadLink(const std::string& link) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t n = readlink(link.c_str(), text.data(), text.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < text.size()) {
            text.resize(static_cast<size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

OutputTarget ResolveOutputTarget(const std::string& path, ExitCode refusal_code) {
    if (path == "-") return {OutputTarget::Kind::StandardOutput, path};
    auto refuse = [&](const std::string& reason) {
        return CliFailure(refusal_code, "cannot write " + path + ": " + reason);
    };
    std::string current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat status {};
        if (IsProcessLink(current)) {
            if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
                throw refuse("it is a folder, not a file");
            return {OutputTarget::Kind::Special, path};
        }
        if (lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT) throw refuse(std::strerror(errno));
            // A new file, or the missing file a link names: created in its folder.
            const std::string folder = FolderOf(current);
            std::error_code error;
            if (!fs::is_directory(folder, error))
                throw refuse(current == path
                                 ? "the folder " + folder + " does not exist"
                                 : "it is a link to " + current + ", whose folder does not exist");
            return {OutputTarget::Kind::File, current};
        }
        if (S_ISLNK(status.st_mode)) {
            const std::string text = ReadLink(current);
            if (text.empty()) throw refuse(std::strerror(errno));
            const fs::path folder = fs::path(current).parent_path();
            current = text.front() == '/' || folder.empty() ? text : (folder / text).string();
            continue;
        }
        if (S_ISREG(status.st_mode)) return {OutputTarget::Kind::File, current};
        if (S_ISDIR(status.st_mode))
            throw refuse(current == path ? "it is a folder, not a file"
                                         : "it is a link to the folder " + current);
        return {OutputTarget::Kind::Special, path};
    }
    throw refuse("too many levels of symbolic links");
}

}  // namespace cfdi33::cli
