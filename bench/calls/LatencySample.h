// Call latencies gathered from several threads, and their order statistics.
#ifndef CFDI33_BENCH_CALLS_LATENCYSAMPLE_H
#define CFDI33_BENCH_CALLS_LATENCYSAMPLE_H

#include <vector>

namespace cfdi33::bench {

class LatencySample {
public:
    void Add(const std::vector<double>& microseconds);
    // The value below which `fraction` of the sample lies (nearest rank).
    double Quantile(double fraction) const;
    std::size_t Size() const { return values_.size(); }

private:
    std::vector<double> values_;
};

}  // namespace cfdi33::bench

#endif
