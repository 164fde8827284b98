/*
 * Spreads sealing over forked processes, each joined to the tool by a socket pair that carries
 * length-prefixed messages. A calling thread picks the worker with the fewest requests in flight,
 * sends it the document under a ticket and waits for that ticket's turn to read the reply. The
 * worker loops over requests until its channel closes. Results, refusals and failures come back as
 * a status byte and fields, and are turned again into a return value or an exception. Senders and
 * receivers must agree field by field, as nothing in the stream marks where a field starts.
 */
#include "sealing/SealWorkers.h"

#include "failures/CliFailure.h"
#include "SealError.h"
#include "output/ValidationRecord.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace cfdi33::cli {
namespace {

using cfdi33::seal::SealedDocument;
using cfdi33::seal::SealError;

// The channel's messages: a request is one string, the document; a reply is
// a status byte and then its fields. A string is its length (8 bytes) and
// its bytes.
enum class Reply : std::uint8_t { Sealed, Refused, Invalid, Failed };

// False when the peer has gone. send, not write: a worker that has ended must
// not raise SIGPIPE in the tool.
bool SendBytes(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A stream socket may take only part of the bytes, so the loop goes on after those sent; a
        // call interrupted by a signal is repeated.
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
        // Zero is the peer's close, which is how a worker waiting for its next document learns
        // that it should end.
        if (received <= 0) return false;
        bytes += received;
        size -= static_cast<size_t>(received);
    }
    return true;
}

// The length goes in native byte order, which is enough between two processes forked from one
// program. "abc" takes 11 bytes, and an empty string only the 8 of its length.
bool SendString(int fd, std::string_view text) {
    const std::uint64_t size = text.size();
    return SendBytes(fd, &size, sizeof size) && SendBytes(fd, text.data(), text.size());
}

bool ReceiveString(int fd, std::string& text) {
    std::uint64_t size = 0;
    if (!ReceiveBytes(fd, &size, sizeof size)) return false;
    text.resize(size);
    return ReceiveBytes(fd, text.data(), text.size());
}

// SealWorkers::Seal reads these fields in this same order, so a change here needs its match there.
// After one failed send the rest are skipped.
bool SendSealed(int fd, const SealedDocument& sealed) {
    const auto status = static_cast<std::uint8_t>(Reply::Sealed);
    const std::uint64_t warnings = sealed.warnings.size();
    bool sent = SendBytes(fd, &status, 1) && SendString(fd, sealed.xml) &&
                SendString(fd, sealed.kind) && SendString(fd, sealed.certificate_number) &&
                SendString(fd, sealed.original_string) && SendBytes(fd, &warnings, sizeof warnings);
    for (const auto& warning : sealed.warnings) sent = sent && SendString(fd, warning);
    return sent;
}

// The kind byte is sent for Failed too, as 0, so that the reader takes the same fields for both
// replies.
bool SendFailure(int fd, Reply reply, std::uint8_t kind, std::string_view message) {
    const auto status = static_cast<std::uint8_t>(reply);
    return SendBytes(fd, &status, 1) && SendBytes(fd, &kind, 1) && SendString(fd, message);
}

bool SendCount(int fd, size_t count) {
    const std::uint64_t value = count;
    return SendBytes(fd, &value, sizeof value);
}

bool ReceiveCount(int fd, size_t& count) {
    std::uint64_t value = 0;
    if (!ReceiveBytes(fd, &value, sizeof value)) return false;
    count = static_cast<size_t>(value);
    return true;
}

// The report of a document the rules refuse: its findings, the rules not
// checked and the notes, each a count and its strings.
bool SendInvalid(int fd, const validation::ValidationReport& report) {
    const auto status = static_cast<std::uint8_t>(Reply::Invalid);
    bool sent = SendBytes(fd, &status, 1) && SendString(fd, report.kind) &&
                SendCount(fd, report.findings.size());
    for (const auto& f : report.findings)
        sent = sent && SendString(fd, f.code) && SendString(fd, f.message) &&
               SendString(fd, f.node) && SendString(fd, f.attribute) &&
               SendString(fd, f.expected) && SendString(fd, f.found);
    sent = sent && SendCount(fd, report.unchecked.size());
    for (const auto& rule : report.unchecked)
        sent = sent && SendString(fd, rule.code) && SendString(fd, rule.reason);
    sent = sent && SendCount(fd, report.notes.size());
    for (const auto& note : report.notes) sent = sent && SendString(fd, note);
    return sent;
}

// Mirrors SendInvalid. Each list is resized to its count first and its strings are read into
// place; a count of 0 leaves the list empty and reads nothing for it.
bool ReceiveInvalid(int fd, validation::ValidationReport& report) {
    size_t count = 0;
    if (!ReceiveString(fd, report.kind) || !ReceiveCount(fd, count)) return false;
    report.findings.resize(count);
    for (auto& f : report.findings)
        if (!ReceiveString(fd, f.code) || !ReceiveString(fd, f.message) ||
            !ReceiveString(fd, f.node) || !ReceiveString(fd, f.attribute) ||
            !ReceiveString(fd, f.expected) || !ReceiveString(fd, f.found))
            return false;
    if (!ReceiveCount(fd, count)) return false;
    report.unchecked.resize(count);
    for (auto& rule : report.unchecked)
        if (!ReceiveString(fd, rule.code) || !ReceiveString(fd, rule.reason)) return false;
    if (!ReceiveCount(fd, count)) return false;
    report.notes.resize(count);
    for (auto& note : report.notes)
        if (!ReceiveString(fd, note)) return false;
    return true;
}

// The worker's whole life: a document in, its reply out, until the tool
// closes the channel.
[[noreturn]] void ServeSealing(int fd, const CheckedSealing& sealing) {
    std::string xml;
    while (ReceiveString(fd, xml)) {
        bool sent = false;
        // Refusals are caught ahead of std::exception so that they keep their type across the
        // channel. A refused document does not end the worker, which goes on to the next request.
        try {
            sent = SendSealed(fd, sealing.Seal(xml));
        } catch (const ValidationRefused& refused) {
            sent = SendInvalid(fd, refused.Report());
        } catch (const SealError& error) {
            sent = SendFailure(fd, Reply::Refused, static_cast<std::uint8_t>(error.ErrorKind()),
                               error.what());
        } catch (const std::exception& error) {
            sent = SendFailure(fd, Reply::Failed, 0, error.what());
        }
        if (!sent) break;
    }
    // Nothing of the tool's is flushed or destroyed here: that is the tool's.
    ::_exit(0);
}

std::runtime_error WorkerEnded() {
    return std::runtime_error("the sealing worker process ended before it answered");
}

}  // namespace

// Fork copies only the calling thread, and a lock held by another thread at that moment would stay
// locked in the child; hence the workers are made before the batch's threads. Each child uses its
// own copy of what sealing refers to.
SealWorkers::SealWorkers(unsigned count, const CheckedSealing& sealing) {
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw CliFailure(kExitLocalError,
                             std::string("cannot make a sealing worker: ") + std::strerror(errno));
        handles::UniqueFd ours(ends[0]);
        handles::UniqueFd theirs(ends[1]);
        const pid_t pid = ::fork();
        if (pid < 0)
            throw CliFailure(kExitLocalError,
                             std::string("cannot start a sealing worker: ") + std::strerror(errno));
        if (pid == 0) {
            // The channels of the workers made before stay the tool's alone,
            // so that each worker sees its own close.
            for (const auto& earlier : workers_) ::close(earlier->channel.Release());
            ::close(ours.Release());
            // This does not return, so the child cannot go on with the loop and fork workers of
            // its own.
            ServeSealing(theirs.Get(), sealing);
        }
        // A Worker holds mutexes and an atomic and cannot be moved, so it lives on the heap and
        // the vector holds pointers.
        auto worker = std::make_unique<Worker>();
        worker->channel = std::move(ours);
        worker->pid = pid;
        workers_.push_back(std::move(worker));
    }
}

SealWorkers::~SealWorkers() {
    // All channels close before the first wait, so the workers finish side by side; waiting on one
    // whose channel was still open would never end.
    for (const auto& worker : workers_) worker->channel.Reset();
    for (const auto& worker : workers_) {
        int status = 0;
        while (::waitpid(worker->pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Needs at least one worker, as front() of an empty vector is undefined. On a tie the earlier one
// is kept: loads of 2, 1 and 1 give the second.
SealWorkers::Worker& SealWorkers::LeastBusy() const {
    Worker* least = workers_.front().get();
    for (const auto& worker : workers_)
        if (worker->in_flight < least->in_flight) least = worker.get();
    return *least;
}

SealedDocument SealWorkers::Seal(std::string_view xml) const {
    Worker& worker = LeastBusy();
    const int fd = worker.channel.Get();
    // Counted before any lock is waited for, so that other threads choosing a worker see this
    // request too.
    ++worker.in_flight;
    std::uint64_t ticket = 0;
    bool sent = false;
    {
        // One lock covers both the ticket and the whole document, so that ticket order is the
        // order in the stream and two documents cannot interleave. Receiving has its own lock,
        // which lets a thread send while another reads a reply.
        const std::lock_guard<std::mutex> lock(worker.sending);
        ticket = worker.next_ticket++;
        sent = SendString(fd, xml);
    }

    // The reply is read whole in this request's turn, and the turn passes on
    // however the reading ends.
    std::unique_lock<std::mutex> lock(worker.receiving);
    // With tickets 0 and 1 outstanding, the thread holding 1 sleeps here until the reader of reply
    // 0 raises serving to 1.
    worker.turn.wait(lock, [&] { return worker.serving == ticket; });
    struct NextTurn {
        Worker& worker;
        // Declared after the lock, this is destroyed before it, so serving changes while the mutex
        // is held. All waiters are woken because each waits for a different ticket, and waking
        // just one might pick the wrong thread.
        ~NextTurn() {
            ++worker.serving;
            --worker.in_flight;
            worker.turn.notify_all();
        }
    } next_turn{worker};

    std::uint8_t status = 0;
    // A failed send is raised only now, because its ticket was already taken and has to have its
    // turn before later ones can go on.
    if (!sent || !ReceiveBytes(fd, &status, 1)) throw WorkerEnded();
    if (status == static_cast<std::uint8_t>(Reply::Sealed)) {
        SealedDocument sealed;
        std::uint64_t warnings = 0;
        if (!ReceiveString(fd, sealed.xml) || !ReceiveString(fd, sealed.kind) ||
            !ReceiveString(fd, sealed.certificate_number) ||
            !ReceiveString(fd, sealed.original_string) ||
            !ReceiveBytes(fd, &warnings, sizeof warnings))
            throw WorkerEnded();
        sealed.warnings.resize(warnings);
        for (auto& warning : sealed.warnings)
            if (!ReceiveString(fd, warning)) throw WorkerEnded();
        return sealed;
    }
    if (status == static_cast<std::uint8_t>(Reply::Invalid)) {
        validation::ValidationReport report;
        if (!ReceiveInvalid(fd, report)) throw WorkerEnded();
        throw ValidationRefused(std::move(report));
    }
    std::uint8_t kind = 0;
    std::string message;
    if (!ReceiveBytes(fd, &kind, 1) || !ReceiveString(fd, message)) throw WorkerEnded();
    // The byte is the error kind that ServeSealing cast from the original SealError; a Failed
    // reply becomes a plain runtime_error below.
    if (status == static_cast<std::uint8_t>(Reply::Refused))
        throw SealError(static_cast<SealError::Kind>(kind), message);
    throw std::runtime_error(message);
}

}  // namespace cfdi33::cli
