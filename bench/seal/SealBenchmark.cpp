// Sealing a CFDI 4.0 document against its floor: what libxslt and OpenSSL
// alone need for the same work, parsing the document, applying the same
// compiled cadena original transform and making one RSA-SHA256 signature.
// Goal: sealing within 1.2x the floor.
#include "credentials/CsdCredentials.h"
#include "shared/SealHandles.h"
#include "DocumentSealer.h"
#include "transforms/OriginalStrings.h"
#include "transforms/TransformFence.h"
#include "transforms/TransformsFolder.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>
#include <openssl/evp.h>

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

void BM_Floor(benchmark::State& state) {
    const Csd csd;
    const std::string xml = Unsealed();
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
