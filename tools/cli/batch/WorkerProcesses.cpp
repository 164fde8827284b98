#include "cli/batch/WorkerProcesses.h"

#include "cli/failures/CliFailure.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace cfdi33::cli {
namespace {

// Each way, a message is its length (8 bytes) and its bytes.

// False when the peer has gone. send, not write: a worker that has ended must
// not raise SIGPIPE in the tool.
bool SendBytes(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// False at the end of the stream or on an error.
bool ReceiveBytes(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t received = ::recv(fd, bytes, size, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) return false;
        bytes += received;
        size -= static_cast<size_t>(received);
    }
    return true;
}

bool SendMessage(int fd, std::string_view message) {
    const std::uint64_t size = message.size();
    return SendBytes(fd, &size, sizeof size) && SendBytes(fd, message.data(), message.size());
}

bool ReceiveMessage(int fd, std::string& message) {
    std::uint64_t size = 0;
    if (!ReceiveBytes(fd, &size, sizeof size)) return false;
    message.resize(size);
    return ReceiveBytes(fd, message.data(), message.size());
}

// The worker's whole life: a request in, its reply out, until the tool
// closes the channel.
[[noreturn]] void Serve(int fd, const WorkerProcesses::Service& serve) {
    std::string request;
    while (ReceiveMessage(fd, request))
        if (!SendMessage(fd, serve(request))) break;
    // Nothing of the tool's is flushed or destroyed here: that is the tool's.
    ::_exit(0);
}

}  // namespace

WorkerProcesses::WorkerProcesses(unsigned count, const Service& serve, const std::string& work)
    : work_(work) {
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw CliFailure(kExitLocalError,
                             "cannot make a " + work + " worker: " + std::strerror(errno));
        handles::UniqueFd ours(ends[0]);
        handles::UniqueFd theirs(ends[1]);
        const pid_t pid = ::fork();
        if (pid < 0)
            throw CliFailure(kExitLocalError,
                             "cannot start a " + work + " worker: " + std::strerror(errno));
        if (pid == 0) {
            // The channels of the workers made before stay the tool's alone,
            // so that each worker sees its own close.
            for (const auto& earlier : workers_) ::close(earlier->channel.Release());
            ::close(ours.Release());
            Serve(theirs.Get(), serve);
        }
        auto worker = std::make_unique<Worker>();
        worker->channel = std::move(ours);
        worker->pid = pid;
        workers_.push_back(std::move(worker));
    }
}

WorkerProcesses::~WorkerProcesses() {
    for (const auto& worker : workers_) worker->channel.Reset();
    for (const auto& worker : workers_) {
        int status = 0;
        while (::waitpid(worker->pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

WorkerProcesses::Worker& WorkerProcesses::LeastBusy() const {
    Worker* least = workers_.front().get();
    for (const auto& worker : workers_)
        if (worker->in_flight < least->in_flight) least = worker.get();
    return *least;
}

std::string WorkerProcesses::Call(std::string_view request) const {
    Worker& worker = LeastBusy();
    const int fd = worker.channel.Get();
    ++worker.in_flight;
    std::uint64_t ticket = 0;
    bool sent = false;
    {
        const std::lock_guard<std::mutex> lock(worker.sending);
        ticket = worker.next_ticket++;
        sent = SendMessage(fd, request);
    }

    // The reply is read whole in this request's turn, and the turn passes on
    // however the reading ends.
    std::unique_lock<std::mutex> lock(worker.receiving);
    worker.turn.wait(lock, [&] { return worker.serving == ticket; });
    struct NextTurn {
        Worker& worker;
        ~NextTurn() {
            ++worker.serving;
            --worker.in_flight;
            worker.turn.notify_all();
        }
    } next_turn{worker};

    std::string reply;
    if (!sent || !ReceiveMessage(fd, reply))
        throw std::runtime_error("the " + work_ + " worker process ended before it answered");
    return reply;
}

}  // namespace cfdi33::cli
