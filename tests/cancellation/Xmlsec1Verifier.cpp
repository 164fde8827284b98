#include "tests/cancellation/Xmlsec1Verifier.h"

#ifdef _WIN32

#include "tests/support/WineDetection.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace cfdi33::testing {

bool Xmlsec1Runs() { return cfdi33::testing::RunningUnderWine() && *XMLSEC1_EXECUTABLE != '\0'; }

// Under wine a Windows program can start the build machine's programs, and a
// path that starts with a slash names the same file on both sides; the exit
// status does not come back, so the shell writes it into a file.
bool Xmlsec1Verifies(const std::string& signed_xml, const std::string& certificate_der_path) {
    if (!Xmlsec1Runs()) throw std::logic_error("xmlsec1 cannot be run from this Windows test");
    std::random_device entropy;
    const std::string stem = std::string(CFDI33_TEST_WORK_DIR) + "/xmlsec1-" +
                             std::to_string(entropy()) + std::to_string(entropy());
    const std::string document = stem + ".xml";
    const std::string status = stem + ".status";
    {
        std::ofstream file(document, std::ios::binary);
        file << signed_xml;
        if (!file) throw std::runtime_error("cannot write " + document);
    }
    std::string command = std::string("/bin/sh -c \"'") + XMLSEC1_EXECUTABLE +
                          "' --verify --pubkey-cert-der '" + certificate_der_path +
                          "' --enabled-key-data key-name '" + document +
                          "' >/dev/null 2>&1; echo $? > '" + status + ".part' && mv '" + status +
                          ".part' '" + status + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::remove(document.c_str());
        throw std::runtime_error("cannot start xmlsec1");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream result(status);
        int code = -1;
        if (result >> code) {
            result.close();
            std::remove(status.c_str());
            std::remove(document.c_str());
            return code == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::remove(document.c_str());
    throw std::runtime_error("xmlsec1 gave no status");
}

}  // namespace cfdi33::testing

#else

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace cfdi33::testing {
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

bool Xmlsec1Runs() { return true; }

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

}  // namespace cfdi33::testing

#endif
