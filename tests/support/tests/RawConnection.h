#ifndef CFDI33_TESTS_SUPPORT_TESTS_RAWCONNECTION_H
#define CFDI33_TESTS_SUPPORT_TESTS_RAWCONNECTION_H

#include <cstdint>
#include <string>

namespace cfdi33::testing {

struct RawExchangeResult {
    std::string received;
    int error = 0;  // errno that ended the read, 0 for an orderly close
};

// Sends `request` bytes to 127.0.0.1:port and reads until the server ends the connection.
RawExchangeResult RawExchange(uint16_t port, const std::string& request);

// Connects, sends `bytes` and hangs up without reading.
void SendAndHangUp(uint16_t port, const std::string& bytes);

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_TESTS_RAWCONNECTION_H
