// Validating the demo invoice against sealing it, in one process: the
// validator built once (schemas compiled, catalogs loaded), each document
// checked as a stamping service does, every check and with the seal's left
// out, against SealDocument of the same invoice. Goal: validating a document
// costs no more than sealing it.
#include "bench/support/SealingSetup.h"
#include "seal/DocumentSealer.h"
#include "seal/transforms/TransformsFolder.h"
#include "validation/Validator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace cfdi33::bench {
namespace {

using namespace cfdi33::seal;

const validation::Validator& SharedValidator() {
    static const auto validator = [] {
        validation::ValidatorSetup setup;
        setup.transforms_folder = DefaultTransformsFolder();
        return validation::Validator::Create(setup);
    }();
    return *validator;
}

// The invoice's Fecha is 2023-06-18T19:20:21 central Mexico time; an hour
// later it is inside the 72 hours.
validation::ValidationOptions Options(bool check_seal) {
    validation::ValidationOptions options;
    options.now = 1687137621 + 3600;
    options.check_seal = check_seal;
    return options;
}

void BM_Seal(benchmark::State& state) { MeasureSealing(state); }
BENCHMARK(BM_Seal)->UseRealTime();

// state.range(0): 1 every check, the seal's too; 0 without the seal's.
void BM_Validate(benchmark::State& state) {
    const SampleCsd csd;
    const std::string sealed =
        SealDocument(UnsealedInvoice(), csd.certificate, csd.key.get(), CompiledTransforms()).xml;
    const validation::Validator& validator = SharedValidator();
    const validation::ValidationOptions options = Options(state.range(0) == 1);
    if (!validator.Validate(sealed, options).Passed()) {
        state.SkipWithError("the invoice does not pass validation");
        return;
    }
    for (auto _ : state) {
        validation::ValidationReport report = validator.Validate(sealed, options);
        benchmark::DoNotOptimize(report.findings.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Validate)->Arg(1)->Arg(0)->UseRealTime();

}  // namespace
}  // namespace cfdi33::bench
