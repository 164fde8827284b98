// The HTTP/1.1 (optionally HTTPS) listener: binds exactly the address it is
// given, serves each request through the handler on a small thread pool, and
// applies the fault plan on the wire. It holds at most a set number of
// connections, leaving further ones in the listen queue, and waits rather
// than spins while the process has no descriptors left.
#ifndef CFDI33_TOOLS_SANDBOX_HTTPSERVER_H
#define CFDI33_TOOLS_SANDBOX_HTTPSERVER_H

#include "FaultPlan.h"
#include "HttpExchange.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::sandbox {

struct TlsFiles {
    std::string certificate_chain;  // PEM file
    std::string private_key;        // PEM file
};

struct ConnectionSettings {
    unsigned max_connections = 256;
    // A connection that waits this long for (the first byte of) a request is closed.
    std::chrono::seconds idle_timeout{10};
};

// "HOST:PORT" with a literal IPv4 address, or "[IPv6]:PORT". Throws
// std::invalid_argument otherwise.
boost::asio::ip::tcp::endpoint ParseListenAddress(const std::string& text);

class HttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestData&)>;

    HttpServer(const boost::asio::ip::tcp::endpoint& endpoint, const std::optional<TlsFiles>& tls,
               Handler handler, FaultPlan& faults, unsigned threads,
               const ConnectionSettings& connections);
    ~HttpServer();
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
    void StartSession(boost::asio::ip::tcp::socket socket);
    // Called by each session as it ends, on any thread.
    void OnSessionEnd();

    std::optional<boost::asio::ssl::context> tls_;
    ConnectionSettings connections_;
    // Sessions still queued when io_ is destroyed end after the members below it.
    std::atomic<bool> stopping_{false};
    boost::asio::io_context io_;
    boost::asio::strand<boost::asio::io_context::executor_type> accept_strand_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer backoff_timer_;
    std::chrono::milliseconds backoff_{0};
    unsigned open_sessions_ = 0;
    bool accept_paused_ = false;
    boost::asio::ip::tcp::endpoint endpoint_;
    Handler handler_;
    FaultPlan& faults_;
    std::vector<std::thread> threads_;
    bool stopped_ = false;
};

}  // namespace cfdi33::sandbox

#endif
