/*
 * Pools latencies in the order they arrive and picks order statistics from a copy, which leaves
 * the sample unchanged.
 */
#include "bench/calls/LatencySample.h"

#include <algorithm>
#include <cmath>

namespace cfdi33::bench {

void LatencySample::Add(const std::vector<double>& microseconds) {
    values_.insert(values_.end(), microseconds.begin(), microseconds.end());
}

double LatencySample::Quantile(double fraction) const {
    if (values_.empty()) return 0.0;
    std::vector<double> sorted = values_;
    // With 5 values and fraction 0.5, ceil(2.5) gives rank 3, so index 2, the third smallest.
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    const std::size_t index = std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index),
                     sorted.end());
    return sorted[index];
}

}  // namespace cfdi33::bench
