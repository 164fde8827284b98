// An ordinary client's request on a raw connection, and the check that it was
// served: the probe that the abuse tests send while the abuse goes on.
#ifndef CFDI33_TESTS_SANDBOX_CONNECTIONPROBE_H
#define CFDI33_TESTS_SANDBOX_CONNECTIONPROBE_H

#include "tests/sandbox/SandboxFixture.h"
#include "tests/support/RawConnection.h"

#include <chrono>
#include <string>

namespace cfdi33::testing {

// A small information query (the local date of a postal code) with the token.
std::string DateQuery(const std::string& token = kToken);

// Expects a 200 "SUCCESS" reply on the connection within the time-out.
void ExpectServed(RawConnection& connection,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace cfdi33::testing

#endif
