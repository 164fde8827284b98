// The bytes of the replies that are not well-formed HTTP.
#ifndef CFDI33_TESTS_SUPPORT_SCRIPTEDREPLYBYTES_H
#define CFDI33_TESTS_SUPPORT_SCRIPTEDREPLYBYTES_H

#include "tests/support/ScriptedReply.h"

#include <string>

namespace cfdi33::testing {

// Deterministic junk that no HTTP client can take for a status line.
std::string GarbageBytes();
// The status line and headers of reply, promising 4096 bytes more body than follow.
std::string HeadOnly(const ScriptedReply& reply);

}  // namespace cfdi33::testing

#endif
