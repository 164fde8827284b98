/*
 * Reads inputs whole and writes outputs according to the kind of target they resolve to. Reading
 * goes through ReadFileAtMost, which takes std::cin or a descriptor and applies a size limit.
 * Writing starts in WriteFileAtomically, which sends the content to stdout, into a special file,
 * or through a temporary file renamed over the target. The temporary's name carries the process
 * id, which IsAbandonedTemporaryFile reads back to tell leftovers from files still being written.
 */
#include "cli/files/FileAccess.h"

#include "cli/failures/CliFailure.h"
#include "cli/files/OutputTarget.h"
#include "handles/UniqueFd.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace cfdi33::cli {

namespace {

// Reads errno, so it has to run before any other call that may change it.
std::string SystemReason() { return std::strerror(errno); }

constexpr char kTemporaryMark[] = ".tmp.";

// A socket's reader that went away is an error to report, not SIGPIPE.
bool WriteAll(int fd, const std::string& content, bool is_socket = false) {
    // write() and send() may take fewer bytes than offered, so each round goes on after the last
    // byte taken. A return of 0 counts as a failure, which keeps the loop from spinning.
    size_t written = 0;
    while (written < content.size()) {
        const char* from = content.data() + written;
        const size_t left = content.size() - written;
        const ssize_t n = is_socket ? send(fd, from, left, MSG_NOSIGNAL) : write(fd, from, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    // No length exceeds the largest size_t, so the result is never null here.
    return *ReadFileAtMost(path, std::numeric_limits<size_t>::max());
}

std::optional<std::string> ReadFileAtMost(const std::string& path, size_t limit) {
    if (path == "-") {
        std::string content;
        char chunk[65536];
        // The last read usually falls short and puts the stream in a failed state, so gcount()
        // decides, not the stream: those bytes are still appended, and the next read yields 0. The
        // content can pass the limit by one chunk at most before it is refused.
        while (content.size() <= limit && std::cin.read(chunk, sizeof chunk).gcount() > 0)
            content.append(chunk, static_cast<size_t>(std::cin.gcount()));
        if (std::cin.bad()) throw CliFailure(kExitLocalError, "cannot read standard input");
        if (content.size() > limit) return std::nullopt;
        return content;
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw CliFailure(kExitLocalError, path + " is a folder, not a file");
    }
    // Read straight into the string, sized from the file: a batch reads
    // thousands of documents, and streams would copy each one twice more.
    const handles::UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0) {
        throw CliFailure(kExitLocalError, "cannot read " + path + ": " + SystemReason());
    }
    const size_t announced = status.st_size > 0 ? static_cast<size_t>(status.st_size) : 0;
    if (announced > limit) return std::nullopt;
    std::string content(announced, '\0');
    size_t length = 0;
    char more[4096];
    for (;;) {
        // A file that grew since fstat, or one whose size says nothing
        // (/proc, pipes), is read to its end all the same, up to the limit.
        const bool full = length == content.size();
        // Bytes go straight into content while it has room, then through the small buffer. A file
        // announced as 10 bytes is filled by the first reads; one more read into the buffer
        // returns 0 and proves the end, or brings what was added since.
        const ssize_t n = read(file.Get(), full ? more : content.data() + length,
                               full ? sizeof more : content.size() - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw CliFailure(kExitLocalError, "cannot read " + path + ": " + SystemReason());
        if (n == 0) break;
        if (full) content.append(more, static_cast<size_t>(n));
        length += static_cast<size_t>(n);
        if (length > limit) return std::nullopt;
    }
    // A file that shrank after fstat leaves unused zero bytes at the end, which are cut off here.
    content.resize(length);
    return content;
}

std::string TemporaryNameFor(const std::string& path) {
    // The counter keeps names apart when threads of one process write the same path. In process
    // 1234 the first name for a.xml is a.xml.tmp.1234.0.
    static std::atomic<unsigned> counter{0};
    return path + kTemporaryMark + std::to_string(getpid()) + "." + std::to_string(counter++);
}

std::string WriteTemporaryFile(const std::string& path, const std::string& content,
                               bool flush_to_disk) {
    std::string temporary = TemporaryNameFor(path);
    // The reason is passed in as text already built, because std::remove may change errno.
    auto fail = [&](const std::string& reason) {
        std::remove(temporary.c_str());
        return CliFailure(kExitLocalError, "cannot write " + path + ": " + reason);
    };
    handles::UniqueFd file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        throw CliFailure(kExitLocalError, "cannot write " + path + ": " + SystemReason());
    }
    if (!WriteAll(file.Get(), content) || (flush_to_disk && fsync(file.Get()) != 0))
        throw fail(SystemReason());
    // Closed by hand because the result matters: some file systems report a failed write only at
    // this point.
    if (close(file.Release()) != 0) throw fail(SystemReason());
    return temporary;
}

namespace {

void ReplaceFileAtomically(const std::string& shown, const std::string& file,
                           const std::string& content) {
    // The temporary file lies in the target's own folder because rename() cannot cross file
    // systems. It is flushed before the rename, so the new name does not reach the disk ahead of
    // the content.
    const std::string temporary = WriteTemporaryFile(file, content, true);
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        const std::string reason = SystemReason();
        std::remove(temporary.c_str());
        throw CliFailure(kExitLocalError, "cannot write " + shown + ": " + reason);
    }
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
    // The rename itself reaches the disk with the folder's entry.
    const handles::UniqueFd directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) fsync(directory.Get());
}

// A socket takes a connection, not open(); what it reads is the document.
int OpenSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit as well, so a path as long as the array is already refused.
    // errno is set by hand because the caller builds its message from it.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close() may overwrite the errno that connect() left.
        const int reason = errno;
        close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

void WriteSpecialFile(const std::string& path, const std::string& content) {
    struct stat status {};
    const bool is_socket = stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
    // Appending: through /dev/stdout the file may be the shell's redirection,
    // which holds what was printed before.
    handles::UniqueFd file(is_socket
                               ? OpenSocket(path)
                               : open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
    // Each step runs only if the one before it succeeded, so errno still belongs to the step that
    // failed.
    if (file.Get() < 0 || !WriteAll(file.Get(), content, is_socket) || close(file.Release()) != 0)
        throw CliFailure(kExitLocalError, "cannot write " + path + ": " + SystemReason());
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& content) {
    const OutputTarget target = ResolveOutputTarget(path);
    switch (target.kind) {
        case OutputTarget::Kind::StandardOutput:
            // Past the stream, which may convert text to the locale's
            // character set: a document keeps its bytes.
            std::cout.flush();
            if (std::fwrite(content.data(), 1, content.size(), stdout) != content.size() ||
                std::fflush(stdout) != 0)
                throw CliFailure(kExitLocalError, "cannot write standard output");
            return;
        case OutputTarget::Kind::Special: WriteSpecialFile(target.path, content); return;
        // Messages show the path as the caller gave it, while the write goes to the resolved one.
        case OutputTarget::Kind::File: ReplaceFileAtomically(path, target.path, content); return;
    }
}

void WriteOutput(const std::string& path, const std::string& content) {
    WriteFileAtomically(path, content);
}

std::ostream& ReportStreamFor(const std::string& output) {
    if (output == "-") return std::cerr;
    struct stat written {};
    struct stat standard_output {};
    // Equal device and inode mean the same file. This catches /dev/stdout and also a regular file
    // that the shell redirected stdout into; an output that does not exist yet fails stat and
    // reports to stdout.
    const bool same =
        stat(output.c_str(), &written) == 0 && fstat(STDOUT_FILENO, &standard_output) == 0 &&
        written.st_dev == standard_output.st_dev && written.st_ino == standard_output.st_ino;
    return same ? std::cerr : std::cout;
}

bool JsonTakesStderr(bool json, const std::string& output) {
    return json && &ReportStreamFor(output) == &std::cerr;
}

bool IsAbandonedTemporaryFile(const std::string& name) {
    // The last mark counts, since the document's own name may contain one. A name that begins with
    // the mark has no document in front of it and is refused.
    const auto mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    const std::string rest = name.substr(mark + std::strlen(kTemporaryMark));
    const auto dot = rest.find('.');
    // What follows the mark must be digits, one dot, digits: "1234.0" passes, "1234." and "12.3.4"
    // do not. At most nine digits before the dot keep the number within the range of stol and a
    // 32-bit pid_t.
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size() ||
        rest.find_first_not_of("0123456789.") != std::string::npos ||
        rest.find('.', dot + 1) != std::string::npos || dot > 9) {
        return false;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dot)));
    if (pid == getpid()) return false;
    // Signal 0 delivers nothing and only tests whether the process exists. A process of another
    // user gives EPERM, which means that it runs, so only ESRCH marks the file as abandoned.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace cfdi33::cli
