#include "tests/support/RawConnection.h"

#include "common/AsciiLower.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace cfdi33::testing {
std::string RawResponse::Header(const std::string& name) const {
    // The colon is part of the comparison, so "Content" does not match "Content-Length".
    const std::string wanted = tools::AsciiLower(name) + ":";
    // The first line break ends the status line, which is thereby skipped. The block ends in CRLF,
    // so after the last field line + 2 equals the size and the loop stops.
    size_t line = headers.find("\r\n");
    while (line != std::string::npos && line + 2 < headers.size()) {
        const size_t start = line + 2;
        const size_t end = headers.find("\r\n", start);
        const std::string field =
            headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (tools::AsciiLower(field.substr(0, wanted.size())) == wanted) {
            const size_t value = field.find_first_not_of(' ', wanted.size());
            return value == std::string::npos ? std::string() : field.substr(value);
        }
        line = end;
    }
    return {};
}

uint16_t PortOf(const std::string& base_url) {
    return static_cast<uint16_t>(std::stoul(base_url.substr(base_url.rfind(':') + 1)));
}

RawConnection::RawConnection(uint16_t port, const std::string& source_address) {
    // SOCK_CLOEXEC keeps programs started by the test from inheriting the socket and holding the
    // connection open.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket");
    if (!source_address.empty()) {
        // The port stays zero, so the system picks a free source port.
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (inet_pton(AF_INET, source_address.c_str(), &source.sin_addr) != 1 ||
            bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            // The destructor does not run when the constructor throws, so the descriptor has to be
            // closed here.
            Close();
            throw std::runtime_error("bind " + source_address);
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Close();
        throw std::runtime_error("connect");
    }
}

RawConnection::~RawConnection() { Close(); }

void RawConnection::Close() {
    if (fd_ >= 0) close(fd_);
    // Makes a second call harmless, such as the destructor's after an explicit Close; the number
    // may belong to another descriptor by then.
    fd_ = -1;
}

bool RawConnection::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the data, hence the loop. Without MSG_NOSIGNAL a closed peer
        // would raise SIGPIPE and end the test program.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool RawConnection::WaitReadable(std::chrono::steady_clock::time_point deadline) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd poll_fd{fd_, POLLIN, 0};
    // poll also wakes for a hang-up or an error, so the caller's recv has to tell those from data.
    return poll(&poll_fd, 1, static_cast<int>(left.count())) > 0;
}

bool RawConnection::Receive(std::chrono::steady_clock::time_point deadline) {
    if (!WaitReadable(deadline)) return false;
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
}

std::optional<RawResponse> TakeResponse(std::string& pending,
                                        const std::function<bool()>& receive_more) {
    size_t head_end = std::string::npos;
    while ((head_end = pending.find("\r\n\r\n")) == std::string::npos)
        if (!receive_more()) return std::nullopt;
    RawResponse response;
    response.headers = pending.substr(0, head_end + 2);
    response.status = std::stoi(response.headers.substr(response.headers.find(' ') + 1, 3));
    const std::string length = response.Header("Content-Length");
    const size_t body_size = length.empty() ? 0 : std::stoul(length);
    while (pending.size() < head_end + 4 + body_size)
        if (!receive_more()) return std::nullopt;
    response.body = pending.substr(head_end + 4, body_size);
    pending.erase(0, head_end + 4 + body_size);
    return response;
}

std::optional<RawResponse> RawConnection::ReadResponse(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    return TakeResponse(pending_, [&] { return Receive(deadline); });
}

bool RawConnection::WaitForClose(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!WaitReadable(deadline)) return false;
        char buffer[65536];
        if (recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
}

RawExchangeResult RawConnection::ReadUntilClose(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    RawExchangeResult result{std::move(pending_), 0};
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    pending_.clear();
    for (;;) {
        if (!WaitReadable(deadline)) {
            result.error = ETIMEDOUT;
            return result;
        }
        char buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            // An orderly close returns 0 and does not set errno, which would then hold a stale
            // value.
            result.error = n == 0 ? 0 : errno;
            return result;
        }
        result.received.append(buffer, static_cast<size_t>(n));
    }
}

RawExchangeResult RawExchange(uint16_t port, const std::string& request) {
    RawConnection connection(port);
    if (!connection.Send(request)) throw std::runtime_error("send");
    return connection.ReadUntilClose(std::chrono::minutes(1));
}

void SendAndHangUp(uint16_t port, const std::string& bytes) {
    RawConnection connection(port);
    if (!connection.Send(bytes)) throw std::runtime_error("send");
}

// Each line in extra_headers must bring its own CRLF, as the next thing added is the blank line
// that ends the head.
std::string RawPost(const std::string& path, const std::string& body,
                    const std::string& extra_headers) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n" + extra_headers + "\r\n" + body;
}

}  // namespace cfdi33::testing
