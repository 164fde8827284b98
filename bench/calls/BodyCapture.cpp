#include "BodyCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <thread>

namespace cfdi33::bench {
namespace {

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value of a header in the head (lines after the request line), or empty.
std::string HeaderValue(const std::string& head, const std::string& name) {
    const std::string lowered = Lower(head);
    const std::string key = "\r\n" + Lower(name) + ":";
    const auto at = lowered.find(key);
    if (at == std::string::npos) return {};
    const auto start = head.find_first_not_of(' ', at + key.size());
    const auto end = head.find("\r\n", start);
    return head.substr(start, end - start);
}

CapturedRequest ReadRequest(int fd) {
    std::string data;
    char buffer[65536];
    std::size_t head_end = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) throw std::runtime_error("capture: the request ended early");
        data.append(buffer, static_cast<std::size_t>(got));
        if (head_end == std::string::npos) {
            head_end = data.find("\r\n\r\n");
            if (head_end == std::string::npos) continue;
            const std::string head = data.substr(0, head_end);
            const std::string value = HeaderValue(head, "Content-Length");
            if (value.empty())
                throw std::runtime_error("capture: the request has no Content-Length");
            length = std::stoul(value);
        }
        if (data.size() >= head_end + 4 + length) {
            const std::string head = data.substr(0, head_end);
            return {HeaderValue(head, "Content-Type"), data.substr(head_end + 4, length)};
        }
    }
}

void Answer(int fd) {
    const std::string body = R"({"ResultType":"FAIL","ErrorMessages":[]})";
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

}  // namespace

CapturedRequest CaptureRequest(const std::function<void(const std::string& base_url)>& call) {
    Socket listener(::socket(AF_INET, SOCK_STREAM, 0));
    if (listener.fd() < 0) throw std::runtime_error("capture: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener.fd(), 4) != 0 ||
        ::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("capture: cannot listen on 127.0.0.1");

    CapturedRequest captured;
    std::string failure;
    std::thread server([&] {
        try {
            Socket connection(::accept(listener.fd(), nullptr, nullptr));
            if (connection.fd() < 0) throw std::runtime_error("capture: accept failed");
            captured = ReadRequest(connection.fd());
            Answer(connection.fd());
        } catch (const std::exception& error) {
            failure = error.what();
        }
    });
    call("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    server.join();
    if (!failure.empty()) throw std::runtime_error(failure);
    return captured;
}

}  // namespace cfdi33::bench
