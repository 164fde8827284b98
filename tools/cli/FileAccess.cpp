/*
 * Reads whole files, and writes them by filling a temporary file and renaming it over the target.
 * Failures on the way are raised as CliFailure with the path and the text for errno.
 */
#include "FileAccess.h"

#include "CliFailure.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace cfdi33cli {

namespace {

std::string SystemReason() { return std::strerror(errno); }

std::string TemporaryNameFor(const std::string& path) {
    // The process id keeps two processes apart, the atomic counter two threads of one process.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    std::error_code error;
    // Opening a folder for reading can succeed on Linux, so it is refused by name here. A missing
    // path passes this test and fails at the open below.
    if (std::filesystem::is_directory(path, error)) {
        throw CliFailure(kExitLocalError, path + " is a folder, not a file");
    }
    // Cleared so that an old error isn't reported as the reason.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CliFailure(kExitLocalError, "cannot read " + path + ": " + SystemReason());
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw CliFailure(kExitLocalError, "cannot read " + path + ": " + SystemReason());
    }
    return content.str();
}

void WriteFileAtomically(const std::string& path, const std::string& content) {
    const std::string temporary = TemporaryNameFor(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw CliFailure(kExitLocalError, "cannot write " + path + ": " + SystemReason());
        }
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the test below and not
        // unnoticed at closing.
        out.flush();
        if (!out) {
            const std::string reason = SystemReason();
            std::remove(temporary.c_str());
            throw CliFailure(kExitLocalError, "cannot write " + path + ": " + reason);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved first, because std::remove may change errno.
        const std::string reason = SystemReason();
        std::remove(temporary.c_str());
        throw CliFailure(kExitLocalError, "cannot write " + path + ": " + reason);
    }
}

}  // namespace cfdi33cli
