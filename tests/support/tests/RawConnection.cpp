#include "RawConnection.h"

#include "handles/UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <stdexcept>

namespace cfdi33::testing {

namespace {

class Socket {
public:
    explicit Socket(uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        if (fd_.Get() < 0) throw std::runtime_error("socket failed");
        // Guard against a hung test only.
        timeval timeout{60, 0};
        setsockopt(fd_.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("connect failed");
    }

    void SendAll(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, so the loop resumes at the offset reached.
            // MSG_NOSIGNAL makes a write to a closed peer return an error where SIGPIPE would end
            // the process.
            ssize_t n = send(fd_.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("send failed");
            sent += static_cast<size_t>(n);
        }
    }

    int Fd() const { return fd_.Get(); }

private:
    handles::UniqueFd fd_;
};

}  // namespace

RawExchangeResult RawExchange(uint16_t port, const std::string& request) {
    Socket socket(port);
    socket.SendAll(request);
    RawExchangeResult result;
    char chunk[4096];
    for (;;) {
        ssize_t n = recv(socket.Fd(), chunk, sizeof chunk, 0);
        if (n > 0) {
            result.received.append(chunk, static_cast<size_t>(n));
        } else {
            // recv returns 0 for an orderly close without setting errno, so errno counts only on a
            // negative result. What arrived before stays in received either way.
            result.error = n == 0 ? 0 : errno;
            return result;
        }
    }
}

void SendAndHangUp(uint16_t port, const std::string& bytes) {
    Socket socket(port);
    socket.SendAll(bytes);
}

}  // namespace cfdi33::testing
