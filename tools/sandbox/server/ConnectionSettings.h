// How many connections the listener holds, and how long and how slowly each
// may take over a request before it is closed.
#ifndef CFDI33_TOOLS_SANDBOX_CONNECTIONSETTINGS_H
#define CFDI33_TOOLS_SANDBOX_CONNECTIONSETTINGS_H

#include "sandbox/server/BodyMemory.h"

#include <chrono>
#include <cstdint>

namespace cfdi33::sandbox {

struct ConnectionSettings {
    unsigned max_connections = 256;
    // A connection that waits this long for (the first byte of) a request is closed.
    std::chrono::seconds idle_timeout{10};
    // 0: a quarter of max_connections (at least 1).
    unsigned max_connections_per_client = 0;
    // The request line and header fields must be in this long after the first byte...
    std::chrono::seconds header_timeout{10};
    // The body must keep up with this many bytes a second from its first
    // byte, with at most header_timeout seconds of it sent ahead.
    unsigned min_receive_rate = 1024;
    // All request bodies together, while they arrive and are served.
    uint64_t body_memory = kDefaultBodyMemory;
};

}  // namespace cfdi33::sandbox

#endif
