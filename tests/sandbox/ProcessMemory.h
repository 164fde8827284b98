// The memory of a sandbox process, read from /proc, for the tests that bound
// what abuse may cost it.
#ifndef CFDI33_TESTS_SANDBOX_PROCESSMEMORY_H
#define CFDI33_TESTS_SANDBOX_PROCESSMEMORY_H

#include <sys/types.h>

#include <string>

namespace cfdi33::testing {

// The value of a "Name:   123 kB" line of /proc/PID/status, in kB; -1 when
// there is none.
long StatusKilobytes(pid_t pid, const std::string& name);

// What AddressSanitizer's quarantine keeps resident of freed memory, when the
// sandbox under test is built with it: the bounds leave room for it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long kQuarantineMiB = 256;
#else
inline constexpr long kQuarantineMiB = 0;
#endif

}  // namespace cfdi33::testing

#endif
