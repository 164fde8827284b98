// Validating the demo invoice against sealing it, in one process: the
// validator built once (schemas compiled, catalogs loaded), each document
// checked as a stamping service does, every check and with the seal's left
// out, against SealDocument of the same invoice. Goal: validating a document
// costs no more than sealing it.
#include "credentials/CsdCredentials.h"
#include "DocumentSealer.h"
#include "transforms/OriginalStrings.h"
#include "transforms/TransformsFolder.h"
#include "Validator.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace cfdi33::bench {
namespace {

using namespace cfdi33::seal;

std::string ReadFixture(const std::string& relative) {
    std::ifstream file(std::string(CFDI33_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + relative);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Unsealed() {
    std::string xml = ReadFixture("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml");
    const auto at = xml.find(" Sello=\"");
    return xml.erase(at, xml.find('"', at + 8) + 1 - at);
}

struct Csd {
    Certificate certificate =
        Certificate::FromFile(ReadFixture("csd/EKU9003173C9_30001000000500003416.cer"));
    handles::EvpPkeyPtr key =
        LoadPrivateKey(ReadFixture("csd/EKU9003173C9_30001000000500003416.key"), [] {
            std::string p = ReadFixture("csd/password.txt");
            while (!p.empty() && (p.back() == '\n' || p.back() == '\r')) p.pop_back();
            return p;
        }());
};

const OriginalStrings& Transforms() {
    static const OriginalStrings transforms(DefaultTransformsFolder());
    transforms.Transform(DocumentKind::Cfdi40);
    return transforms;
}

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

void BM_Seal(benchmark::State& state) {
    const Csd csd;
    const std::string xml = Unsealed();
    const OriginalStrings& transforms = Transforms();
    for (auto _ : state) {
        SealedDocument sealed = SealDocument(xml, csd.certificate, csd.key.get(), transforms);
        benchmark::DoNotOptimize(sealed.xml.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Seal)->UseRealTime();

// state.range(0): 1 every check, the seal's too; 0 without the seal's.
void BM_Validate(benchmark::State& state) {
    const Csd csd;
    const std::string sealed =
        SealDocument(Unsealed(), csd.certificate, csd.key.get(), Transforms()).xml;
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
