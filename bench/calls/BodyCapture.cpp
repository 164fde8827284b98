/*
 * Runs a one-shot HTTP server on a loopback port: a second thread accepts one connection, reads
 * the request and answers it, while the calling thread runs the callback that sends it. The
 * captured request and the failure text are locals of the caller that the server thread fills in,
 * and they are read only after the join.
 */
#include "bench/calls/BodyCapture.h"

#include "bench/calls/RequestReader.h"
#include "handles/UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>
#include <thread>

namespace cfdi33::bench {
namespace {

CapturedRequest Capture(int fd) {
    const auto request = ReadRequest(fd);
    if (!request) throw std::runtime_error("capture: the request ended early");
    // ReadRequest treats a missing Content-Length as an empty body, so a chunked request would
    // otherwise be captured as if it had none.
    if (HeaderValue(request->head, "Content-Length").empty())
        throw std::runtime_error("capture: the request has no Content-Length");
    return {HeaderValue(request->head, "Content-Type"), request->body};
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
    const handles::UniqueFd listener(::socket(AF_INET, SOCK_STREAM, 0));
    if (listener.Get() < 0) throw std::runtime_error("capture: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is 0 in the zeroed address, so bind takes a free one and getsockname writes it back
    // for the URL.
    if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener.Get(), 4) != 0 ||
        ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("capture: cannot listen on 127.0.0.1");

    CapturedRequest captured;
    std::string failure;
    std::thread server([&] {
        try {
            const handles::UniqueFd connection(::accept(listener.Get(), nullptr, nullptr));
            if (connection.Get() < 0) throw std::runtime_error("capture: accept failed");
            captured = Capture(connection.Get());
            Answer(connection.Get());
        } catch (const std::exception& error) {
            // An exception leaving the thread's function would end the process, so its text is
            // kept and thrown again after the join.
            failure = error.what();
        }
    });
    call("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    server.join();
    if (!failure.empty()) throw std::runtime_error(failure);
    return captured;
}

}  // namespace cfdi33::bench
