/*
 * Loads the fixtures for the sealing benchmarks and runs the timed loop over them. Certificate,
 * key, invoice and transforms are all made ready before the loop starts, so an iteration pays for
 * sealing alone.
 */
#include "bench/support/SealingSetup.h"

#include "seal/DocumentSealer.h"
#include "seal/transforms/TransformsFolder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cfdi33::bench {
namespace {

const char kCsd[] = "csd/EKU9003173C9_30001000000500003416";

std::string Password() {
    std::string password = ReadFixture("csd/password.txt");
    // A line end left by an editor would otherwise count as part of the password.
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    return password;
}

}  // namespace

std::string ReadFixture(const std::string& relative) {
    std::ifstream file(std::string(CFDI33_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + relative);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string UnsealedInvoice() {
    std::string xml = ReadFixture("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml");
    // The pattern is 8 characters long, so at + 8 is where the value starts; the erase runs from
    // the leading space through the closing quote.
    const auto at = xml.find(" Sello=\"");
    return xml.erase(at, xml.find('"', at + 8) + 1 - at);
}

SampleCsd::SampleCsd()
    : certificate(seal::Certificate::FromFile(ReadFixture(std::string(kCsd) + ".cer"))),
      key(seal::LoadPrivateKey(ReadFixture(std::string(kCsd) + ".key"), Password())) {}

const seal::OriginalStrings& CompiledTransforms() {
    static const seal::OriginalStrings transforms(seal::DefaultTransformsFolder());
    // Requested here so that the transform is loaded before a caller starts timing; the static
    // object is shared by later calls.
    transforms.Transform(seal::DocumentKind::Cfdi40);
    return transforms;
}

void MeasureSealing(benchmark::State& state) {
    const SampleCsd csd;
    const std::string xml = UnsealedInvoice();
    const seal::OriginalStrings& transforms = CompiledTransforms();
    for (auto _ : state) {
        seal::SealedDocument sealed =
            seal::SealDocument(xml, csd.certificate, csd.key.get(), transforms);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(sealed.xml.data());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace cfdi33::bench
