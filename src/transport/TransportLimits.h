// Bounds of one attempt. The sizes are far above the largest real reply (an
// acknowledgement of thousands of UUIDs is a few megabytes) and keep a broken
// or hostile server from growing the host's memory without end.
#ifndef CFDI33_TRANSPORT_TRANSPORTLIMITS_H
#define CFDI33_TRANSPORT_TRANSPORTLIMITS_H

#include <chrono>
#include <cstddef>

namespace CFDI33::Transport {

struct TransportLimits {
    std::size_t max_header_bytes = std::size_t{256} * 1024;
    std::size_t max_body_bytes = std::size_t{32} * 1024 * 1024;
    std::chrono::seconds connect_timeout{30};
    std::chrono::seconds idle_timeout{30};      // without any byte received
    std::chrono::seconds attempt_timeout{300};  // a slow drip ends here
};

}  // namespace CFDI33::Transport

#endif
