#ifndef CFDI33_TESTS_SUPPORT_LOOPBACKSERVER_H
#define CFDI33_TESTS_SUPPORT_LOOPBACKSERVER_H

#include "tests/support/RecordedRequest.h"
#include "tests/support/ScriptedReply.h"
#include "tests/support/SelfSignedCertificate.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cfdi33::testing {

// HTTP/1.1 (or HTTPS) server on 127.0.0.1 that answers with scripted replies and
// records every request. Runs on its own thread; all members are thread-safe.
class LoopbackServer {
public:
    struct Options {
        bool tls = false;
        // TLS only: what the generated certificate says.
        CertificateShape certificate;
    };

    LoopbackServer();
    explicit LoopbackServer(Options options);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string BaseUrl() const;  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT"
    uint16_t Port() const;

    void Enqueue(ScriptedReply reply);  // used in order, one per request
    void SetDefault(
        ScriptedReply reply);  // used when the queue is empty (initially 500, empty body)

    std::vector<RecordedRequest> Requests() const;
    size_t RequestCount() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

    // TLS only (std::logic_error otherwise): the self-signed certificate the server
    // presents, as PEM text and as a PEM file removed by the destructor.
    std::string CertificatePem() const;
    std::string CertificateFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cfdi33::testing

#endif  // CFDI33_TESTS_SUPPORT_LOOPBACKSERVER_H
