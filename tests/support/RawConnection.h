// A plain TCP connection to a server on 127.0.0.1, for requests no HTTP
// client would send and for watching what the server does with the socket.
#ifndef CFDI33_TESTS_SUPPORT_RAWCONNECTION_H
#define CFDI33_TESTS_SUPPORT_RAWCONNECTION_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cfdi33::testing {

// All a server sent until it ended the connection.
struct RawExchangeResult {
    std::string received;
    int error = 0;  // errno that ended the read, 0 for an orderly close, ETIMEDOUT
};

struct RawResponse {
    int status = 0;
    std::string headers;  // the header block, status line included
    std::string body;

    // Value of the first header with this name (case-insensitive), or empty.
    std::string Header(const std::string& name) const;
};

// One response framed by its Content-Length off the front of `pending`, which
// `receive_more` appends to (false: nothing more can come); nothing when the
// response cannot be completed. Every raw client of the tests reads so.
std::optional<RawResponse> TakeResponse(std::string& pending,
                                        const std::function<bool()>& receive_more);

// The port of a base URL such as "http://127.0.0.1:41237".
uint16_t PortOf(const std::string& base_url);

class RawConnection {
public:
    // Connects at once, from the source address when one is given (such as
    // 127.0.0.2, to act as another client); throws std::runtime_error when it cannot.
    explicit RawConnection(uint16_t port, const std::string& source_address = "");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False when the peer no longer takes data (closed or reset).
    bool Send(const std::string& bytes);

    // One response with a Content-Length body, or nullopt when none arrives
    // before the time-out or the connection ends first.
    std::optional<RawResponse> ReadResponse(std::chrono::milliseconds timeout);

    // True when the peer closes (or resets) the connection before the time-out;
    // anything it sends before that is discarded.
    bool WaitForClose(std::chrono::milliseconds timeout);

    // Everything that arrives until the peer ends the connection or the time-out.
    RawExchangeResult ReadUntilClose(std::chrono::milliseconds timeout);

    void Close();

private:
    // Whether bytes or the peer's close arrived before the deadline.
    bool WaitReadable(std::chrono::steady_clock::time_point deadline) const;
    // Appends what arrives to pending_; false on time-out, end of stream or error.
    bool Receive(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string pending_;
};

// A full POST with a JSON body, ready for RawConnection::Send.
std::string RawPost(const std::string& path, const std::string& body,
                    const std::string& extra_headers = "");

// Sends `request` to 127.0.0.1:port and reads until the server ends the
// connection (a minute at most: a guard against a hung test only).
RawExchangeResult RawExchange(uint16_t port, const std::string& request);

// Connects, sends `bytes` and hangs up without reading.
void SendAndHangUp(uint16_t port, const std::string& bytes);

}  // namespace cfdi33::testing

#endif
