/*
 * Takes a request through path, method, JSON, throttle and token checks, in that order, before a
 * service sees it. The first check that fails decides the reply. Only a token that was looked up
 * and found unknown counts against the client address; a wrong path or broken JSON does not. HTTP
 * error statuses stand for transport problems and waits, while an unknown token or a service's
 * rejection travels as status 200 with a failure body.
 */
#include "sandbox/server/Router.h"

#include "sandbox/wire/ServiceError.h"
#include "sandbox/wire/WireReply.h"
#include "sandbox/wire/WireRequest.h"

#include <chrono>
#include <string>

namespace cfdi33::sandbox {
namespace {

constexpr const char* kStamping = "/api/Stamping";
constexpr const char* kCancellation = "/api/Cancelacion";
constexpr const char* kInformation = "/api/Information";

HttpResponseData JsonReply(unsigned status, const web::json::value& body) {
    HttpResponseData reply;
    reply.status = status;
    reply.body = body.serialize();
    return reply;
}

// Answered without looking at the token, so that a guess made while the
// address waits tells nothing, right or wrong.
// `whose`: "from this address" or "charged to this account".
HttpResponseData TooManyInvalidTokens(std::chrono::seconds wait, const std::string& whose) {
    const std::string seconds = std::to_string(wait.count());
    HttpResponseData reply = JsonReply(
        429, FailReply({{error_code::kTooManyInvalidTokens, "Too many invalid tokens " + whose,
                         "retry after " + seconds + " s"}}));
    reply.headers.emplace_back("Retry-After", seconds);
    return reply;
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// tail.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// "/v1//api/Stamping?x=1" loses its query, becomes "/v1/api/Stamping" and yields "/api/Stamping".
// The match is case-sensitive, and a trailing slash makes it fail.
std::string ServicePath(const std::string& target) {
    std::string path = target.substr(0, target.find('?'));
    std::string collapsed;
    for (char c : path)
        if (!(c == '/' && !collapsed.empty() && collapsed.back() == '/')) collapsed += c;
    for (const char* known : {kStamping, kCancellation, kInformation})
        if (collapsed == known || EndsWith(collapsed, known)) return known;
    return {};
}

Router::Router(const TokenStore& tokens, SandboxStore& store, StampingService& stamping,
               CancellationService& cancellation, const InformationService& information)
    : tokens_(tokens),
      store_(store),
      stamping_(stamping),
      cancellation_(cancellation),
      information_(information) {}

HttpResponseData Router::Handle(const HttpRequestData& request) {
    const std::string path = ServicePath(request.target);
    if (path.empty())
        return JsonReply(
            404, FailReply({{error_code::kWrongPath, "No such service path", request.target}}));
    if (request.method != "POST")
        return JsonReply(
            405, FailReply({{error_code::kWrongPath, "Only POST is served", request.method}}));

    web::json::value body;
    try {
        body = web::json::value::parse(request.body);
    } catch (const web::json::json_exception& error) {
        return JsonReply(400,
                         FailReply({{error_code::kMalformedRequest, "The request body is not JSON",
                                     std::string(error.what())}}));
    }
    // One time is used for all throttle calls, so that a single request is judged and recorded at
    // the same moment.
    const auto now = TokenThrottle::Clock::now();
    if (const auto wait = throttle_.AddressWait(request.client_address, now); wait.count() > 0)
        return TooManyInvalidTokens(wait, "from this address");
    const std::string account = tokens_.Identify(ReadToken(body));
    if (account.empty()) {
        throttle_.Failed(request.client_address, now);
        return JsonReply(
            200, FailReply({{error_code::kUnknownToken, "The token is not valid", std::nullopt}}));
    }
    throttle_.Succeeded(request.client_address, account, now);
    // The account is known only after the lookup, so this wait can hold back even a valid token,
    // whereas the address wait above is checked before the token is read.
    if (const auto wait = throttle_.AccountWait(account, now); wait.count() > 0)
        return TooManyInvalidTokens(wait, "charged to this account");

    try {
        if (path == kStamping)
            return JsonReply(200, stamping_.Stamp(account, ReadDocumentRequest(body)));
        if (path == kCancellation)
            return JsonReply(200, cancellation_.Handle(ReadDocumentRequest(body)));
        // ServicePath returns one of three paths or nothing, and nothing was answered with 404, so
        // only the information path is left here.
        return JsonReply(200, information_.Handle(ReadInformationRequest(body)));
    } catch (const RequestRejected& rejected) {
        auto reply = FailReply(rejected.Records());
        // A rejected stamping still reports the account's balance, read after the rejection.
        if (path == kStamping) AddLicenseInfo(reply, store_.Balance(account));
        return JsonReply(200, reply);
    }
}

}  // namespace cfdi33::sandbox
