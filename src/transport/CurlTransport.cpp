#include "transport/CurlTransport.h"

#include "transport/StrictHostName.h"
#include "transport/TransportFailure.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace CFDI33::Transport {

namespace {

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// curl_global_init is not safe to race with itself or with a first
// curl_easy_init; a function-local static runs it exactly once.
CURLcode InitializeCurlOnce() {
    static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
    return initialized;
}

TransportFailure Unusable(const char* text) { return {TransportFailure::Kind::Unusable, text}; }

// What the callbacks of one transfer share with the code that reads the outcome.
struct Transfer {
    CURL* handle = nullptr;
    const TransportLimits* limits = nullptr;
    const BodyWanted* wanted = nullptr;
    std::size_t header_bytes = 0;
    bool headers_over_limit = false;
    bool body_over_limit = false;
    std::optional<bool> body_wanted;
    HttpReply reply;
};

void ReadHead(Transfer& transfer) {
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    char* content_type = nullptr;
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_TYPE, &content_type);
    transfer.reply.status = static_cast<uint16_t>(status);
    transfer.reply.content_type = content_type == nullptr ? "" : content_type;
}

size_t OnHeader(char*, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.header_bytes += size * count;
    if (transfer.header_bytes > transfer.limits->max_header_bytes) {
        transfer.headers_over_limit = true;
        return 0;
    }
    return size * count;
}

// Returning less than was handed over ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (!transfer.body_wanted) {
        ReadHead(transfer);
        transfer.body_wanted =
            (*transfer.wanted)(transfer.reply.status, transfer.reply.content_type);
    }
    if (!*transfer.body_wanted) return 0;
    const size_t bytes = size * count;
    if (bytes > transfer.limits->max_body_bytes - transfer.reply.body.size()) {
        transfer.body_over_limit = true;
        return 0;
    }
    transfer.reply.body.append(data, bytes);
    return bytes;
}

// Trust comes from OpenSSL's default locations, which honour SSL_CERT_FILE
// and SSL_CERT_DIR, rather than from the paths libcurl was built with; the
// host is checked against the subject alternative names only, where libcurl
// would fall back to the common name of a certificate without them.
CURLcode PrepareTls(CURL*, void* ssl_ctx, void* host) {
    auto* context = static_cast<SSL_CTX*>(ssl_ctx);
    if (SSL_CTX_set_default_verify_paths(context) != 1) return CURLE_SSL_CACERT_BADFILE;
    if (!RequireHostInSubjectAltNames(context, *static_cast<const std::string*>(host))) {
        return CURLE_SSL_CONNECT_ERROR;
    }
    return CURLE_OK;
}

// Sets the options of one transfer and remembers whether libcurl refused any.
class Options {
public:
    explicit Options(CURL* handle) : handle_(handle) {}

    template <class Value>
    void Set(CURLoption option, Value value) {
        if (curl_easy_setopt(handle_, option, value) != CURLE_OK) refused_ = true;
    }

    bool Refused() const { return refused_; }

private:
    CURL* handle_;
    bool refused_ = false;
};

void SetProxy(Options& options, const HttpPost& post) {
    // Without an explicit proxy libcurl applies http_proxy, https_proxy and
    // no_proxy from the environment.
    if (!post.proxy_url) return;
    options.Set(CURLOPT_PROXY, post.proxy_url->c_str());
    // An explicit proxy serves every host, whatever no_proxy says.
    options.Set(CURLOPT_NOPROXY, "");
    if (post.proxy_credentials) {
        options.Set(CURLOPT_PROXYUSERNAME, post.proxy_credentials->user.c_str());
        options.Set(CURLOPT_PROXYPASSWORD, post.proxy_credentials->password.c_str());
    }
}

long Milliseconds(std::chrono::seconds duration) {
    return static_cast<long>(std::chrono::milliseconds(duration).count());
}

}  // namespace

CurlTransport::CurlTransport(TransportLimits limits) : limits_(limits) {}

HttpReply CurlTransport::Post(const HttpPost& post, const BodyWanted& wanted) const {
    const CURLcode initialized = InitializeCurlOnce();
    if (initialized != CURLE_OK) return FailedReply(Unusable(curl_easy_strerror(initialized)));
    EasyHandle easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy) return FailedReply(Unusable("libcurl could not start a transfer"));
    CURL* handle = easy.get();

    // libcurl would announce larger bodies with "Expect: 100-continue" and wait.
    HeaderList headers(curl_slist_append(nullptr, "Content-Type: application/json"),
                       curl_slist_free_all);
    if (!headers || curl_slist_append(headers.get(), "Expect:") == nullptr) throw std::bad_alloc();

    Transfer transfer;
    transfer.handle = handle;
    transfer.limits = &limits_;
    transfer.wanted = &wanted;
    char error_text[CURL_ERROR_SIZE] = "";
    Options options(handle);

    options.Set(CURLOPT_URL, post.url.c_str());
    options.Set(CURLOPT_PROTOCOLS_STR, "http,https");
    options.Set(CURLOPT_NOSIGNAL, 1L);
    options.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    options.Set(CURLOPT_FOLLOWLOCATION, 0L);
    options.Set(CURLOPT_POST, 1L);
    options.Set(CURLOPT_POSTFIELDS, post.body.data());
    options.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post.body.size()));
    options.Set(CURLOPT_HTTPHEADER, headers.get());
    options.Set(CURLOPT_SSL_VERIFYPEER, 1L);
    options.Set(CURLOPT_SSL_VERIFYHOST, 2L);
    options.Set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    options.Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    options.Set(CURLOPT_SSL_CTX_FUNCTION, PrepareTls);
    options.Set(CURLOPT_SSL_CTX_DATA, &post.host);
    options.Set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits_.connect_timeout));
    options.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    options.Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.idle_timeout.count()));
    options.Set(CURLOPT_TIMEOUT_MS, Milliseconds(limits_.attempt_timeout));
    options.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_body_bytes));
    options.Set(CURLOPT_HEADERFUNCTION, OnHeader);
    options.Set(CURLOPT_HEADERDATA, &transfer);
    options.Set(CURLOPT_WRITEFUNCTION, OnBody);
    options.Set(CURLOPT_WRITEDATA, &transfer);
    options.Set(CURLOPT_ERRORBUFFER, error_text);
    SetProxy(options, post);
    if (options.Refused()) return FailedReply(Unusable("libcurl refused a transfer option"));

    const CURLcode outcome = curl_easy_perform(handle);
    if (transfer.headers_over_limit) {
        return FailedReply(ReplyOverLimit("headers", limits_.max_header_bytes));
    }
    if (transfer.body_over_limit || outcome == CURLE_FILESIZE_EXCEEDED) {
        return FailedReply(ReplyOverLimit("body", limits_.max_body_bytes));
    }
    // libcurl holds one header line at most CURL_MAX_HTTP_HEADER bytes long and
    // reports a longer one as exhausted memory.
    if (outcome == CURLE_OUT_OF_MEMORY && !transfer.body_wanted) {
        return FailedReply(ReplyOverLimit("header line", CURL_MAX_HTTP_HEADER));
    }
    if (outcome == CURLE_WRITE_ERROR && transfer.body_wanted == false) return transfer.reply;
    if (outcome != CURLE_OK) {
        return FailedReply({TransportFailure::Kind::NoReply,
                            error_text[0] != '\0' ? error_text : curl_easy_strerror(outcome)});
    }
    // A reply without a body never reached the body callback.
    if (!transfer.body_wanted) ReadHead(transfer);
    return transfer.reply;
}

}  // namespace CFDI33::Transport
