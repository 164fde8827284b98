// Call overhead, throughput and memory of StampCFDI against a running server
// (the canned-reply server, which answers every post with the reply the
// sandbox gave to the first one), each figure next to a baseline measured in
// the same run:
//   latency     median and p99 against libcurl posting the library's own body
//               with a new connection per request, at 1, 4 and 16 threads
//   throughput  calls per second at 1, 4 and 16 threads, against 1 thread and
//               against libcurl
//   memory      peak RSS after 10,000 calls against after 1,000
//   reply FILE  posts once to the sandbox and writes its reply, as a whole
//               HTTP reply, to FILE for the canned-reply server
// Rows name the transport the library was built with (CFDI33_BENCH_TRANSPORT).
// Rows are printed tab-separated: figure, measured, baseline, ratio, goal, met.
#include "bench/calls/BodyCapture.h"
#include "bench/calls/CppRestPost.h"
#include "bench/calls/CurlPost.h"
#include "bench/calls/LatencySample.h"

#include <CFDI33/CFDI33.h>

#include <curl/curl.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Call = std::function<bool()>;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

struct Clients {
    CFDI33::APIContext context;
    CFDI33::StampingRequest request;
    std::string url;
    CapturedRequest wire;
    std::atomic<long> failures{0};

    bool Library() {
        CFDI33::StampingRequestResult result;
        const CFDI33::StatusCodeInfo status =
            CFDI33::StampingManager::StampCFDI(context, request, &result);
        const bool ok = status.Code == CFDI33::OK && result.ResultType == CFDI33::SUCCESS &&
                        !result.Stamp.UUID.empty();
        if (!ok && failures++ == 0)
            std::cerr << "library call failed: " << status.Code << " " << status.Message << "\n";
        return ok;
    }

    bool CppRest() {
        const bool ok = CppRestPost(url, wire.content_type, wire.body) == 200;
        if (!ok && failures++ == 0) std::cerr << "cpprestsdk call failed\n";
        return ok;
    }

    bool Curl() {
        const bool ok = CurlPost(url, wire.content_type, wire.body) == 200;
        if (!ok && failures++ == 0) std::cerr << "libcurl call failed\n";
        return ok;
    }
};

void Prepare(Clients& clients, const std::string& base_url, const std::string& token) {
    clients.context.ServiceUrl = base_url;
    clients.request.Token = token;
    clients.request.RFC = "EKU9003173C9";
    clients.request.Producto = "Bench";
    clients.request.VersionProducto = "1.0";
    clients.request.TipoProducto = "Escritorio";
    clients.request.DocumentType = CFDI33::CFDI_4_0;
    clients.request.XmlString = ReadFile(std::string(CFDI33_FIXTURES_DIR) +
                                         "/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml");
    clients.url = base_url + "/api/Stamping";
    clients.wire = CaptureRequest([&](const std::string& capture_url) {
        CFDI33::APIContext capture = clients.context;
        capture.ServiceUrl = capture_url;
        CFDI33::StampingRequestResult ignored;
        CFDI33::StampingManager::StampCFDI(capture, clients.request, &ignored);
    });
}

struct Run {
    std::vector<double> latencies_us;
    double seconds = 0.0;
};

// `threads` threads start together and make `per_thread` calls each.
Run RunThreads(unsigned threads, unsigned per_thread, const Call& call) {
    std::vector<std::vector<double>> latencies(threads);
    std::atomic<unsigned> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            latencies[t].reserve(per_thread);
            ++ready;
            while (!go) std::this_thread::yield();
            for (unsigned i = 0; i < per_thread; ++i) {
                const auto start = Clock::now();
                call();
                latencies[t].push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        });
    }
    while (ready < threads) std::this_thread::yield();
    const auto start = Clock::now();
    go = true;
    for (auto& worker : workers) worker.join();
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& own : latencies)
        run.latencies_us.insert(run.latencies_us.end(), own.begin(), own.end());
    return run;
}

const std::string kLibrary = std::string("StampCFDI [") + CFDI33_BENCH_TRANSPORT + "]";

void Row(const std::string& figure, double measured, double baseline, const std::string& goal,
         const std::string& met) {
    std::printf("%s\t%.1f\t%.1f\t%.3f\t%s\t%s\n", figure.c_str(), measured, baseline,
                baseline > 0 ? measured / baseline : 0.0, goal.c_str(), met.c_str());
    std::fflush(stdout);
}

// The library and bare libcurl take turns, each round starting with the other
// one, so that drift of the machine falls on both alike. Bare cpprestsdk, for
// attribution, takes its turns against bare libcurl afterwards: its thread
// pool is still closing connections when a call returns, and that work fell
// on whichever client came next.
void Latency(Clients& clients, unsigned threads, unsigned rounds, unsigned per_thread) {
    const Call library_call = [&] { return clients.Library(); };
    const Call curl_call = [&] { return clients.Curl(); };
    const Call cpprest_call = [&] { return clients.CppRest(); };
    LatencySample library, curl, cpprest, curl_beside_cpprest;
    const auto take_turns = [&](const Call& first, LatencySample& first_sample, const Call& second,
                                LatencySample& second_sample) {
        for (unsigned round = 0; round < rounds; ++round) {
            const bool swap = round % 2 == 1;
            (swap ? second_sample : first_sample)
                .Add(RunThreads(threads, per_thread, swap ? second : first).latencies_us);
            (swap ? first_sample : second_sample)
                .Add(RunThreads(threads, per_thread, swap ? first : second).latencies_us);
        }
    };
    take_turns(library_call, library, curl_call, curl);
    take_turns(cpprest_call, cpprest, curl_call, curl_beside_cpprest);
    const std::string at =
        " latency us, " + std::to_string(threads) + " thread" + (threads > 1 ? "s" : "");
    for (const auto& [name, fraction] : {std::pair{"median", 0.5}, std::pair{"p99", 0.99}}) {
        const double ratio = library.Quantile(fraction) / curl.Quantile(fraction);
        const bool goal = threads != 4;
        Row(kLibrary + " " + name + at + " (vs libcurl)", library.Quantile(fraction),
            curl.Quantile(fraction), goal ? "<= 1.10" : "-",
            goal ? (ratio <= 1.10 ? "yes" : "no") : "-");
        Row(std::string("bare cpprestsdk ") + name + at + " (vs libcurl)",
            cpprest.Quantile(fraction), curl_beside_cpprest.Quantile(fraction), "-", "-");
    }
}

void Throughput(Clients& clients, unsigned total_calls, unsigned rounds) {
    const Call library_call = [&] { return clients.Library(); };
    const Call curl_call = [&] { return clients.Curl(); };
    double one_thread = 0.0;
    double previous = 0.0;
    for (const unsigned threads : {1u, 4u, 16u}) {
        double library_seconds = 0.0, curl_seconds = 0.0;
        const unsigned per_thread = total_calls / threads;
        for (unsigned round = 0; round < rounds; ++round) {
            library_seconds += RunThreads(threads, per_thread, library_call).seconds;
            curl_seconds += RunThreads(threads, per_thread, curl_call).seconds;
        }
        const double calls = static_cast<double>(per_thread) * threads * rounds;
        const double library_rate = calls / library_seconds;
        const double curl_rate = calls / curl_seconds;
        if (threads == 1) one_thread = library_rate;
        const std::string at = std::to_string(threads) + " thread" + (threads > 1 ? "s" : "");
        Row(kLibrary + " calls/s, " + at + " (vs 1 thread)", library_rate, one_thread,
            threads == 1 ? "-" : "grows",
            threads == 1 ? "-" : (library_rate > previous ? "yes" : "no"));
        Row(kLibrary + " calls/s, " + at + " (vs libcurl)", library_rate, curl_rate, "-", "-");
        previous = library_rate;
    }
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Memory(Clients& clients) {
    const Call library_call = [&] { return clients.Library(); };
    long after_1000 = 0;
    long after_5000 = 0;
    long after_10000 = 0;
    // The steps in between go to stderr: a step early and none after is the
    // warm-up of the libraries' pools, a rise at every step is growth per call.
    for (long calls = 0; calls < 10000; calls += 1000) {
        RunThreads(1, 1000, library_call);
        const long peak = PeakRssKb();
        std::cerr << "peak RSS after " << calls + 1000 << " calls: " << peak << " KiB\n";
        if (calls == 0) after_1000 = peak;
        if (calls == 4000) after_5000 = peak;
        after_10000 = peak;
    }
    const double ratio = static_cast<double>(after_10000) / static_cast<double>(after_1000);
    Row(kLibrary + " peak RSS KiB after 10,000 calls (vs after 1,000)",
        static_cast<double>(after_10000), static_cast<double>(after_1000), "<= 1.05",
        ratio <= 1.05 ? "yes" : "no");
    // Growth per call would go on in the second half; pool warm-up does not.
    Row(kLibrary + " peak RSS KiB after 10,000 calls (vs after 5,000)",
        static_cast<double>(after_10000), static_cast<double>(after_5000), "-", "-");
}

// The sandbox's reply to the library's body, as the canned-reply server sends it.
int WriteReply(Clients& clients, const std::string& path) {
    std::string body;
    if (CurlPost(clients.url, clients.wire.content_type, clients.wire.body, &body) != 200) {
        std::cerr << "the sandbox did not answer 200\n";
        return 1;
    }
    std::ofstream out(path, std::ios::binary);
    out << "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
        << "Content-Length: " << body.size() << "\r\nConnection: close\r\n\r\n"
        << body;
    return out ? 0 : 1;
}

int Main(int argc, char** argv) {
    if (argc < 4 || (std::string(argv[3]) == "reply") != (argc == 5)) {
        std::cerr
            << "usage: call_bench BASE_URL TOKEN_FILE latency|throughput|memory|reply [FILE]\n";
        return 2;
    }
    const std::string mode = argv[3];
    Clients clients;
    Prepare(clients, argv[1], FirstLine(ReadFile(argv[2])));
    if (mode == "reply") return WriteReply(clients, argv[4]);
    if (!clients.Library()) return 1;  // the first stamp; later calls are repeats
    if (mode == "latency") {
        RunThreads(4, 50, [&] { return clients.Library() && clients.Curl() && clients.CppRest(); });
        Latency(clients, 1, 6, 300);
        Latency(clients, 4, 6, 120);
        Latency(clients, 16, 6, 60);
    } else if (mode == "throughput") {
        Throughput(clients, 1600, 3);
    } else if (mode == "memory") {
        Memory(clients);
    } else {
        std::cerr << "unknown mode " << mode << "\n";
        return 2;
    }
    if (clients.failures > 0) {
        std::cerr << clients.failures << " calls failed\n";
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace cfdi33::bench

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int code = 1;
    try {
        code = cfdi33::bench::Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "call_bench: " << error.what() << "\n";
    }
    curl_global_cleanup();
    return code;
}
