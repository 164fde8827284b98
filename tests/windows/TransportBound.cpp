// One host process of the parallel time-bound run under wine: posts to each
// address given, with shortened limits, and fails unless every post ends with
// the outcome its address stands for (see ParallelBounds.sh). Paths given
// after the address are posted in their order, repeats included, in place of
// each path once.
//   transport_bound BASE_URL [PATH...]
#include "transport/CppRestTransport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using CFDI33::Transport::CppRestTransport;
using CFDI33::Transport::HttpPost;
using CFDI33::Transport::HttpReply;
using CFDI33::Transport::TransportFailure;
using CFDI33::Transport::TransportLimits;

struct Case {
    const char* path;
    bool (*ended_right)(const HttpReply& reply);
};

bool IsRedirect(const HttpReply& reply) { return !reply.failure && reply.status == 302; }
bool IsOverLimit(const HttpReply& reply) {
    return reply.failure && reply.failure->kind == TransportFailure::Kind::ReplyOverLimit;
}
bool IsNoReply(const HttpReply& reply) {
    return reply.failure && reply.failure->kind == TransportFailure::Kind::NoReply;
}

bool JsonOnly(uint16_t status, const std::string&) { return status == 200; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: transport_bound BASE_URL [PATH...]\n", stderr);
        return 2;
    }
    TransportLimits limits;
    limits.max_body_bytes = std::size_t{1024} * 1024;
    limits.connect_timeout = std::chrono::seconds(2);
    limits.idle_timeout = std::chrono::seconds(2);
    limits.attempt_timeout = std::chrono::seconds(6);
    const CppRestTransport transport(limits);
    const Case cases[] = {{"/redirect", IsRedirect},
                          {"/oversize", IsOverLimit},
                          {"/silent", IsNoReply},
                          {"/drip", IsNoReply}};
    std::vector<const Case*> run;
    for (int i = 2; i < argc; ++i) {
        const auto named = std::find_if(std::begin(cases), std::end(cases), [&](const Case& row) {
            return std::strcmp(argv[i], row.path) == 0;
        });
        if (named == std::end(cases)) {
            std::fprintf(stderr, "no such path: %s\n", argv[i]);
            return 2;
        }
        run.push_back(&*named);
    }
    if (run.empty()) {
        for (const Case& row : cases) run.push_back(&row);
    }
    int wrong = 0;
    for (const Case* row : run) {
        HttpPost post;
        post.url = std::string(argv[1]) + row->path;
        post.host = "127.0.0.1";
        post.body = "{}";
        const HttpReply reply = transport.Post(post, JsonOnly);
        const bool right = row->ended_right(reply);
        std::printf("%s %s: status %u %s\n", right ? "ok" : "WRONG", row->path,
                    static_cast<unsigned>(reply.status),
                    reply.failure ? reply.failure->text.c_str() : "");
        std::fflush(stdout);
        if (!right) ++wrong;
    }
    return wrong == 0 ? 0 : 1;
}
