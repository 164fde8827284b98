#include "Xmlsec1Verifier.h"

#ifdef _WIN32

#include <stdexcept>

namespace cancellation_tests {

bool Xmlsec1Verifies(const std::string&, const std::string&) {
    throw std::logic_error("xmlsec1 cannot be run from a Windows test");
}

}  // namespace cancellation_tests

#else

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace cancellation_tests {
namespace {

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& content) {
        const char* directory = std::getenv("TMPDIR");
        path_ = std::string(directory ? directory : "/tmp") + "/cfdi33-signed-XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        const bool written =
            write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        close(fd);
        if (!written) throw std::runtime_error("cannot write " + path_);
    }
    ~TemporaryFile() { unlink(path_.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

bool Xmlsec1Verifies(const std::string& signed_xml, const std::string& certificate_der_path) {
    const TemporaryFile file(signed_xml);
    std::vector<std::string> arguments{
        XMLSEC1_EXECUTABLE,   "--verify", "--pubkey-cert-der", certificate_der_path,
        "--enabled-key-data", "key-name", file.Path()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start xmlsec1");
    int status = 0;
    if (waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace cancellation_tests

#endif
