// The HTTP/1.1 (optionally HTTPS) listener: binds exactly the address it is
// given, serves each request through the handler on a small thread pool, and
// applies the fault plan on the wire.
#ifndef CFDI33_SANDBOX_HTTP_SERVER_H
#define CFDI33_SANDBOX_HTTP_SERVER_H

#include "FaultPlan.h"
#include "HttpExchange.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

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

// "HOST:PORT" with a literal IPv4 address, or "[IPv6]:PORT". Throws
// std::invalid_argument otherwise.
boost::asio::ip::tcp::endpoint ParseListenAddress(const std::string& text);

class HttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestData&)>;

    HttpServer(const boost::asio::ip::tcp::endpoint& endpoint, const std::optional<TlsFiles>& tls,
               Handler handler, FaultPlan& faults, unsigned threads);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // "http://127.0.0.1:PORT" or "https://...", with the port the OS chose.
    std::string BaseUrl() const;
    uint16_t Port() const { return endpoint_.port(); }

    void Stop();

private:
    void Accept();

    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::endpoint endpoint_;
    Handler handler_;
    FaultPlan& faults_;
    std::vector<std::thread> threads_;
    bool stopped_ = false;
};

}  // namespace cfdi33::sandbox

#endif
