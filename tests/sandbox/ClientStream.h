// A client connection to the sandbox over plain TCP or over TLS, from a
// chosen source address, for requests sent piece by piece: the abuse tests
// run each case both ways.
#ifndef CFDI33_TESTS_SANDBOX_CLIENTSTREAM_H
#define CFDI33_TESTS_SANDBOX_CLIENTSTREAM_H

#include "tests/sandbox/TempDir.h"
#include "tests/support/RawConnection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cfdi33::testing {

class ClientStream {
public:
    virtual ~ClientStream() = default;
    // False when the peer no longer takes data.
    virtual bool Send(const std::string& bytes) = 0;
    // One response with a Content-Length body, or nullopt when none arrives in time.
    virtual std::optional<RawResponse> ReadResponse(std::chrono::milliseconds timeout) = 0;
    // True when the peer ends the connection before the time-out.
    virtual bool WaitForClose(std::chrono::milliseconds timeout) = 0;
};

// Connects (and with TLS completes the handshake, trusting any certificate);
// throws std::runtime_error when it cannot within 10 s.
std::unique_ptr<ClientStream> OpenStream(bool tls, uint16_t port,
                                         const std::string& source_address = "");

// Expects a 200 "SUCCESS" reply within the time-out.
void ExpectStreamServed(ClientStream& stream, std::chrono::milliseconds timeout);

// A certificate for 127.0.0.1 in the folder, and the sandbox's arguments that serve HTTPS with it.
std::vector<std::string> TlsArguments(const TempDir& folder);

}  // namespace cfdi33::testing

#endif
