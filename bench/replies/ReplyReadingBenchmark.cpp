// Reading large stamping replies: a response list of N acknowledgements (all
// copied to the host) and one pending-requests document with N UUIDs. Each
// iteration parses the reply text and reads it, as a call does. Run at 1,000
// and 10,000: the time per element must stay flat (linear growth).
#include "platform/HostEncoding.h"
#include "stamping/StampReplyReader.h"

#include <CFDI33/CFDI33.h>

#include <benchmark/benchmark.h>
#include <cpprest/json.h>

#include <cstdio>
#include <string>

namespace cfdi33::bench {
namespace {

// Pads the index to eight hex digits, so 255 gives a UUID starting with 000000FF and each element
// of a list gets its own.
std::string Uuid(long index) {
    char text[64];
    std::snprintf(text, sizeof text, "%08lX-1C3E-4F5A-8B9C-0D1E2F3A4B5C", index);
    return text;
}

// `elements` is pasted in as it stands, so it must already be valid JSON array content, with
// commas between the elements.
std::string Envelope(const std::string& elements) {
    return R"({"ResultType":"SUCCESS","ResponseList":[)" + elements +
           R"(],"LicenseInfo":{"InformacionSaldo":"100","InformacionAdicional":""}})";
}

// The value is not escaped here: a bare quote in it would end the JSON string early.
std::string Element(const std::string& type, const std::string& escaped_value) {
    return R"({"ResponseType":")" + type + R"(","ResponseValue":")" + escaped_value + R"("})";
}

std::string AcknowledgementList(long count) {
    std::string elements;
    for (long i = 0; i < count; ++i) {
        if (i > 0) elements += ',';
        // In a raw string the backslash before each quote stays in the text; the JSON parser
        // removes it, leaving plain XML attributes.
        elements +=
            Element("ACUSE_CANCELACION",
                    R"(<Acuse Fecha=\"2024-03-15T10:20:30\" RfcEmisor=\"EKU9003173C9\">)"
                    R"(<Folios><UUID>)" +
                        Uuid(i) + R"(</UUID><EstatusUUID>201</EstatusUUID></Folios></Acuse>)");
    }
    return Envelope(elements);
}

std::string PendingRequests(long count) {
    // Unlike the acknowledgement list, the count grows a single XML document inside one response
    // element, so the list keeps length 1 while the value gets longer.
    std::string document =
        R"(<?xml version=\"1.0\" encoding=\"utf-8\"?><AcusePeticionesPendientes)"
        R"( Fecha=\"2024-03-15T10:20:30\" RfcReceptor=\"EKU9003173C9\" CodEstatus=\"1100\">)";
    for (long i = 0; i < count; ++i)
        document += R"(<UUID RfcEmisor=\"CACX7605101P8\" FechaSolicitud=\"2024-03-14T09:00:00\">)" +
                    Uuid(i) + "</UUID>";
    document += "</AcusePeticionesPendientes>";
    return Envelope(Element("OBTENER_PETICIONES_PENDIENTES_RESULT", document));
}

// The reply text is built by the caller and the encoding is looked up before the loop, so neither
// is timed. Parsing the JSON is timed, and each iteration fills a fresh result, so nothing adds up
// from one iteration to the next.
void ReadReply(benchmark::State& state, const std::string& text) {
    const auto encoding = CFDI33::Platform::HostEncoding::Named("UTF-8");
    for (auto _ : state) {
        CFDI33::StampingRequestResult result;
        CFDI33::Impl::ReadStampReply(web::json::value::parse(text), result, encoding);
        // Stops a reply that was rejected or came out empty from being reported as a very fast
        // read.
        if (result.ResultType != CFDI33::SUCCESS || result.ResponseList.empty()) {
            state.SkipWithError("the reply was not read");
            break;
        }
        // Marks the list as used, so the compiler cannot drop the work that filled it.
        benchmark::DoNotOptimize(result.ResponseList.data());
    }
    // Counts list elements or UUIDs, not replies: 10 iterations at 1,000 make 10,000 items. Equal
    // item rates at both sizes therefore mean linear growth.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ResponseList(benchmark::State& state) {
    ReadReply(state, AcknowledgementList(state.range(0)));
}
BENCHMARK(BM_ResponseList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PendingRequests(benchmark::State& state) {
    ReadReply(state, PendingRequests(state.range(0)));
}
BENCHMARK(BM_PendingRequests)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cfdi33::bench
