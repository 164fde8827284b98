// Sealing a CFDI 4.0 document against its floor: what libxslt and OpenSSL
// alone need for the same work, parsing the document, applying the same
// compiled cadena original transform and making one RSA-SHA256 signature.
// Goal: sealing within 1.2x the floor.
#include "bench/support/SealingSetup.h"
#include "seal/shared/SealHandles.h"
#include "seal/transforms/TransformFence.h"
#include "seal/transforms/TransformsFolder.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>
#include <openssl/evp.h>

#include <string>

namespace cfdi33::bench {
namespace {

using namespace cfdi33::seal;

void BM_Seal(benchmark::State& state) { MeasureSealing(state); }
BENCHMARK(BM_Seal)->UseRealTime();

void BM_Floor(benchmark::State& state) {
    const SampleCsd csd;
    const std::string xml = UnsealedInvoice();
    const std::string path = DefaultTransformsFolder() +
                             "/www.sat.gob.mx/sitio_internet/cfd/4/cadenaoriginal_4_0/"
                             "cadenaoriginal_4_0.xslt";
    StylesheetPtr stylesheet;
    {
        // Only to keep libxslt's version warnings off the output.
        const TransformFence fence(CanonicalFolder(DefaultTransformsFolder()));
        stylesheet.reset(xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(path.c_str())));
    }
    if (stylesheet == nullptr) {
        state.SkipWithError("cannot compile the transform");
        return;
    }
    const handles::EvpMdCtxPtr context(EVP_MD_CTX_new());
    unsigned char signature[512];
    for (auto _ : state) {
        const handles::XmlDocPtr document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()),
                                                        "doc.xml", nullptr, XML_PARSE_NONET));
        const handles::XmlDocPtr result(
            xsltApplyStylesheet(stylesheet.get(), document.get(), nullptr));
        xmlChar* text = nullptr;
        int length = 0;
        xsltSaveResultToString(&text, &length, result.get(), stylesheet.get());
        const handles::XmlTextPtr text_owner(text);
        size_t size = sizeof signature;
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, csd.key.get());
        EVP_DigestSign(context.get(), signature, &size, text, static_cast<size_t>(length));
        benchmark::DoNotOptimize(signature);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Floor)->UseRealTime();

}  // namespace
}  // namespace cfdi33::bench
