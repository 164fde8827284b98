/*
 * Finds a data folder by its place relative to the running program, not to the current directory,
 * and returns the fallback unchecked when no such folder exists.
 */
#include "common/InstalledData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace cfdi33::tools {
namespace {

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string program(path, static_cast<size_t>(length));
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string InstalledDataFolder(const std::string& installed, const std::string& fallback) {
    std::string beside = ProgramFolder() + "/../" + installed;
    if (IsFolder(beside)) return beside;
    return fallback;
}

}  // namespace cfdi33::tools
