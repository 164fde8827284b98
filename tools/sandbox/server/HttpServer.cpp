#include "sandbox/server/HttpServer.h"

#include "sandbox/server/HttpSessions.h"
#include "sandbox/server/RequestRefusal.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace cfdi33::sandbox {
namespace {

namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using ErrorCode = boost::system::error_code;

// A head still incomplete after this long is a client that trickles it, and
// a body this far behind its minimum rate one that stalls: either may be
// closed for a new client when every slot is taken.
constexpr std::chrono::seconds kSlowHead{1};
constexpr std::chrono::seconds kSlowBody{1};
// A connection that has only just been accepted, or has just sent a reply,
// most likely has its next request on the way: it is not closed for room
// before this long.
constexpr std::chrono::milliseconds kIdleGrace{50};
constexpr std::chrono::milliseconds kMakeRoomAgain{250};
constexpr std::chrono::milliseconds kMakeRoomSoonest{1};

// How long a connection must have waited before it may be closed for room.
std::chrono::milliseconds MinimumWait(Wait what) {
    switch (what) {
        case Wait::ForRequest: return kIdleGrace;
        case Wait::ForHead: return kSlowHead;
        case Wait::ForBody: return kSlowBody;
    }
    return kSlowHead;
}
constexpr std::chrono::milliseconds kFirstBackoff{10};
constexpr std::chrono::milliseconds kLastBackoff{1000};

// Accept errors that last as long as the process is short of descriptors or
// memory; retrying them at once would only spin.
bool IsResourceShortage(const ErrorCode& error) {
    return error == net::error::no_descriptors ||
           error == boost::system::errc::too_many_files_open_in_system ||
           error == net::error::no_buffer_space || error == net::error::no_memory;
}

}  // namespace

// The default 256 connections allow 64 per client; 3 would give 0 by division and are raised to 1.
unsigned ConnectionsPerClientCap(const ConnectionSettings& settings) {
    if (settings.max_connections_per_client != 0) return settings.max_connections_per_client;
    return std::max(settings.max_connections / 4, 1u);
}

HttpServer::HttpServer(const tcp::endpoint& endpoint, const std::optional<TlsFiles>& tls,
                       Handler handler, FaultPlan& faults, unsigned threads,
                       const ConnectionSettings& connections)
    : connections_(connections),
      body_memory_(connections.body_memory, std::max(connections.max_connections, 1u), kBodyLimit),
      accept_strand_(net::make_strand(io_)),
      acceptor_(accept_strand_),
      backoff_timer_(accept_strand_),
      per_client_(ConnectionsPerClientCap(connections)),
      make_room_timer_(accept_strand_),
      handler_(std::move(handler)),
      faults_(faults) {
    if (connections_.max_connections == 0) connections_.max_connections = 1;
    if (tls) {
        tls_.emplace(ssl::context::tls_server);
        tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                          ssl::context::no_tlsv1_1);
        tls_->use_certificate_chain_file(tls->certificate_chain);
        tls_->use_private_key_file(tls->private_key, ssl::context::pem);
    }
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    ErrorCode bound;
    acceptor_.bind(endpoint, bound);
    if (bound) {
        std::ostringstream address;
        address << endpoint;
        throw std::runtime_error("cannot listen on " + address.str() + ": " + bound.message());
    }
    acceptor_.listen(net::socket_base::max_listen_connections);
    endpoint_ = acceptor_.local_endpoint();
    net::post(accept_strand_, [this] { Accept(); });
    for (unsigned i = 0; i < (threads == 0 ? 1 : threads); ++i)
        threads_.emplace_back([this] { io_.run(); });
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Accept() {
    if (waiting_) return;
    acceptor_.async_accept(net::make_strand(io_), [this](ErrorCode ec, tcp::socket socket) {
        OnAccept(ec, std::move(socket));
    });
}

void HttpServer::OnAccept(const ErrorCode& error, tcp::socket socket) {
    if (!acceptor_.is_open()) return;
    if (error && IsResourceShortage(error)) {
        backoff_ = std::min(backoff_.count() == 0 ? kFirstBackoff : backoff_ * 2, kLastBackoff);
        backoff_timer_.expires_after(backoff_);
        backoff_timer_.async_wait([this](ErrorCode wait_error) {
            if (!wait_error) Accept();
        });
        return;
    }
    backoff_ = std::chrono::milliseconds(0);
    if (!error) Admit(std::move(socket));
    Accept();
}

// A client over its share is closed at once: holding it in the queue would
// keep out the clients behind it.
void HttpServer::Admit(tcp::socket socket) {
    ErrorCode ec;
    const auto client = socket.remote_endpoint(ec).address();
    if (ec || !per_client_.TryAdd(client)) {
        socket.close(ec);
        return;
    }
    if (open_sessions_ < connections_.max_connections)
        return StartSession(std::move(socket), client);
    waiting_.emplace(std::move(socket));
    waiting_client_ = client;
    MakeRoom();
}

// Closes the connection idle longest, else the one longest in a head that is
// slow to come, else the body furthest behind its rate: what has sent the
// least of a request goes first. It looks again while the new client still
// waits, as soon as the next one could qualify: the one closed may have
// moved on meanwhile, or none qualify yet.
void HttpServer::MakeRoom() {
    const auto now = std::chrono::steady_clock::now();
    const std::array<std::pair<WaitingConnections*, Wait>, 3> kinds{
        {{&idle_, Wait::ForRequest}, {&heads_, Wait::ForHead}, {&bodies_, Wait::ForBody}}};
    for (const auto& [connections, what] : kinds) {
        if (auto connection = connections->TakeOldest(now - MinimumWait(what))) {
            connection->CloseIfStillWaiting(what);
            break;
        }
    }
    auto again = now + kMakeRoomAgain;
    for (const auto& [connections, what] : kinds)
        if (const auto since = connections->OldestSince())
            again = std::min(again, std::max(*since + MinimumWait(what), now + kMakeRoomSoonest));
    make_room_timer_.expires_at(again);
    make_room_timer_.async_wait([this](ErrorCode ec) {
        if (!ec && waiting_) MakeRoom();
    });
}

void HttpServer::StartSession(tcp::socket socket, const net::ip::address& client) {
    ++open_sessions_;
    const SessionShared shared{handler_, faults_, connections_, body_memory_, *this};
    if (tls_)
        StartTlsHttpSession(shared, client, std::move(socket), *tls_);
    else
        StartPlainHttpSession(shared, client, std::move(socket));
}

WaitingConnections& HttpServer::WaitingFor(Wait what) {
    switch (what) {
        case Wait::ForRequest: return idle_;
        case Wait::ForHead: return heads_;
        case Wait::ForBody: return bodies_;
    }
    return idle_;
}

// Only listed here: a connection that has just begun to wait is never closed
// at once, even while a client waits for its slot, since its request may
// well be on the way. MakeRoom picks among those that have waited long enough.
uint64_t HttpServer::StartedWaiting(Wait what, std::weak_ptr<WaitingConnection> connection,
                                    std::chrono::steady_clock::time_point since) {
    const uint64_t ticket = ++next_wait_ticket_;
    if (stopping_) return ticket;
    net::post(accept_strand_, [this, what, ticket, since, connection = std::move(connection)] {
        WaitingFor(what).Add(ticket, connection, since);
    });
    return ticket;
}

void HttpServer::StoppedWaiting(Wait what, uint64_t ticket) {
    if (stopping_) return;
    net::post(accept_strand_, [this, what, ticket] { WaitingFor(what).Remove(ticket); });
}

// Runs from a session's destructor, so the address is copied into the posted function. Sessions
// destroyed along with io_ also arrive here, when accept_strand_ no longer exists; the stopping_
// test keeps them from using it.
void HttpServer::Ended(const net::ip::address& client) {
    if (stopping_) return;
    net::post(accept_strand_, [this, client] {
        --open_sessions_;
        per_client_.Remove(client);
        if (!waiting_) return;
        tcp::socket socket = std::move(*waiting_);
        // Must be emptied before Accept, which returns at once while a client waits. The freed
        // slot goes straight to that client: 256 sessions become 255 and then 256 again.
        waiting_.reset();
        StartSession(std::move(socket), waiting_client_);
        Accept();
    });
}

std::string HttpServer::BaseUrl() const {
    const auto address = endpoint_.address();
    const std::string host =
        address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return std::string(tls_ ? "https://" : "http://") + host + ":" +
           std::to_string(endpoint_.port());
}

void HttpServer::Stop() {
    if (stopped_) return;
    stopped_ = true;
    stopping_ = true;
    net::post(accept_strand_, [this] {
        ErrorCode ignored;
        acceptor_.close(ignored);
        backoff_timer_.cancel();
        make_room_timer_.cancel();
    });
    io_.stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
}

}  // namespace cfdi33::sandbox
