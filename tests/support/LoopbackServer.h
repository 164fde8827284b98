#ifndef CFDI33_TESTS_SUPPORT_LOOPBACKSERVER_H
#define CFDI33_TESTS_SUPPORT_LOOPBACKSERVER_H

#include "RecordedRequest.h"
#include "SelfSignedCertificate.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cfdi33::testing {

struct ScriptedReply {
    enum class Action {
        Reply,              // a normal HTTP reply built from the fields below
        CloseWithoutReply,  // reads the request, then closes the connection
        ResetAfterHeaders,  // status line + headers promising more body than sent, then RST
        NeverAnswer,        // reads the request and keeps the connection open until destruction
        Garbage,            // non-HTTP bytes, then close
    };
    Action action = Action::Reply;
    int status = 200;
    std::string content_type = "application/json";  // empty: no Content-Type header
    std::string body;
    std::vector<std::pair<std::string, std::string>> extra_headers;
    std::chrono::milliseconds delay{0};  // before answering
};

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
