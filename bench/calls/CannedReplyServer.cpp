// A fast canned-reply HTTP server for the call benchmarks, so the server is
// never what limits a client: each of THREADS threads accepts a connection,
// reads one request, sends the bytes of REPLY_FILE (a whole HTTP reply that
// closes the connection) and closes. Prints its base URL on the first line
// and serves until it is terminated.
//   canned_reply_server REPLY_FILE THREADS
#include "bench/calls/RequestReader.h"
#include "handles/UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::bench {
namespace {

void Serve(int listener, const std::string& reply) {
    for (;;) {
        const handles::UniqueFd connection(::accept(listener, nullptr, nullptr));
        const int fd = connection.Get();
        if (fd < 0) continue;
        if (ReadRequest(fd)) {
            std::size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t n =
                    ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
        }
    }
}

}  // namespace
}  // namespace cfdi33::bench

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: canned_reply_server REPLY_FILE THREADS\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string reply{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const int threads = std::atoi(argv[2]);
    if (reply.empty() || threads <= 0) {
        std::cerr << "canned_reply_server: empty reply file or bad thread count\n";
        return 2;
    }

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 1024) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::perror("canned_reply_server");
        return 1;
    }
    std::cout << "http://127.0.0.1:" << ntohs(address.sin_port) << std::endl;

    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(cfdi33::bench::Serve, listener, std::cref(reply));
    for (auto& worker : workers) worker.join();
    return 0;
}
