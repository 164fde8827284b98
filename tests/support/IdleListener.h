// A TCP socket on 127.0.0.1 that listens and never accepts: a port that is
// taken, or an address a program may be pointed at while the test checks
// that nothing connected.
#ifndef CFDI33_TESTS_SUPPORT_IDLELISTENER_H
#define CFDI33_TESTS_SUPPORT_IDLELISTENER_H

#include <cstdint>
#include <string>

namespace cfdi33::testing {

class IdleListener {
public:
    // Listens on a port the OS chooses; throws std::runtime_error when it cannot.
    IdleListener();
    ~IdleListener();
    IdleListener(const IdleListener&) = delete;
    IdleListener& operator=(const IdleListener&) = delete;

    uint16_t Port() const { return port_; }
    // "127.0.0.1:PORT".
    std::string Address() const;

    // Whether a connection waits in the backlog, without waiting for one.
    bool HasPendingConnection() const;

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace cfdi33::testing

#endif
