#include "tests/support/PeakMemory.h"

#include <sys/resource.h>

namespace cfdi33::testing {

double PeakResidentMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace cfdi33::testing
