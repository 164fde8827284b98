// What the sealing and validating benchmarks start from: the sample CFDI 4.0
// invoice without its seal, the test CSD that seals it, and the compiled
// transforms; and the sealing loop both measure against their own figure.
#ifndef CFDI33_BENCH_SUPPORT_SEALINGSETUP_H
#define CFDI33_BENCH_SUPPORT_SEALINGSETUP_H

#include "seal/credentials/CsdCredentials.h"
#include "seal/transforms/OriginalStrings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace cfdi33::bench {

// A file of the test data folder, whole; throws std::runtime_error when it cannot.
std::string ReadFixture(const std::string& relative);

// The sample invoice with its Sello attribute taken out.
std::string UnsealedInvoice();

// The test CSD of the sample invoice's issuer.
struct SampleCsd {
    SampleCsd();

    seal::Certificate certificate;
    handles::EvpPkeyPtr key;
};

// Compiled once per process, the CFDI 4.0 transform already loaded.
const seal::OriginalStrings& CompiledTransforms();

// One SealDocument of the sample invoice per iteration.
void MeasureSealing(benchmark::State& state);

}  // namespace cfdi33::bench

#endif
