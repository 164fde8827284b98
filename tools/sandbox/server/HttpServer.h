// The HTTP/1.1 (optionally HTTPS) listener: binds exactly the address it is
// given, serves each request through the handler on a small thread pool, and
// applies the fault plan on the wire. It holds at most a set number of
// connections, and of those a smaller number per client address; when all
// are taken, a new client waits while one that keeps its slot without using
// it is closed for it: idle longest, else stuck longest in a head, else
// furthest behind in a body, never one that has only just begun to wait.
// Bodies share a memory ceiling. It waits rather than spins while the
// process has no descriptors left.
#ifndef CFDI33_TOOLS_SANDBOX_HTTPSERVER_H
#define CFDI33_TOOLS_SANDBOX_HTTPSERVER_H

#include "sandbox/server/BodyMemory.h"
#include "sandbox/server/ConnectionOwner.h"
#include "sandbox/server/ConnectionSettings.h"
#include "sandbox/server/ConnectionsPerClient.h"
#include "sandbox/server/FaultPlan.h"
#include "sandbox/server/HttpExchange.h"
#include "sandbox/server/WaitingConnections.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::sandbox {

struct TlsFiles {
    std::string certificate_chain;  // PEM file
    std::string private_key;        // PEM file
};

// max_connections_per_client with its default filled in.
unsigned ConnectionsPerClientCap(const ConnectionSettings& settings);

class HttpServer : private ConnectionOwner {
public:
    using Handler = HttpHandler;

    HttpServer(const boost::asio::ip::tcp::endpoint& endpoint, const std::optional<TlsFiles>& tls,
               Handler handler, FaultPlan& faults, unsigned threads,
               const ConnectionSettings& connections);
    ~HttpServer() override;
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // "http://127.0.0.1:PORT" or "https://...", with the port the OS chose.
    std::string BaseUrl() const;
    uint16_t Port() const { return endpoint_.port(); }

    void Stop();

private:
    // These run on accept_strand_.
    void Accept();
    void OnAccept(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    void Admit(boost::asio::ip::tcp::socket socket);
    void StartSession(boost::asio::ip::tcp::socket socket, const boost::asio::ip::address& client);
    void MakeRoom();
    WaitingConnections& WaitingFor(Wait what);

    uint64_t StartedWaiting(Wait what, std::weak_ptr<WaitingConnection> connection,
                            std::chrono::steady_clock::time_point since) override;
    void StoppedWaiting(Wait what, uint64_t ticket) override;
    void Ended(const boost::asio::ip::address& client) override;

    std::optional<boost::asio::ssl::context> tls_;
    ConnectionSettings connections_;
    BodyMemory body_memory_;  // sessions give theirs back as they end
    // Sessions still queued when io_ is destroyed end after the members below it.
    std::atomic<bool> stopping_{false};
    boost::asio::io_context io_;
    boost::asio::strand<boost::asio::io_context::executor_type> accept_strand_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer backoff_timer_;
    std::chrono::milliseconds backoff_{0};
    unsigned open_sessions_ = 0;
    ConnectionsPerClient per_client_;
    WaitingConnections idle_;    // waiting for a request to begin
    WaitingConnections heads_;   // waiting for the rest of a request's head
    WaitingConnections bodies_;  // waiting for the rest of a request's body
    std::atomic<uint64_t> next_wait_ticket_{0};
    boost::asio::steady_timer make_room_timer_;
    // An accepted connection that waits for a slot; accepting pauses meanwhile.
    std::optional<boost::asio::ip::tcp::socket> waiting_;
    boost::asio::ip::address waiting_client_;
    boost::asio::ip::tcp::endpoint endpoint_;
    Handler handler_;
    FaultPlan& faults_;
    std::vector<std::thread> threads_;
    bool stopped_ = false;
};

}  // namespace cfdi33::sandbox

#endif
