#include "core/ExchangeAddress.h"

#include "core/RestServiceException.h"
#include "core/TextConversion.h"

#include <cpprest/base_uri.h>
#include <cpprest/uri_builder.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace CFDI33::Internal {

namespace {

// An address without a scheme is taken as "http": a bare "host:port" names a
// plain HTTP service.
web::uri ServiceUri(const utility::string_t& address) {
    web::uri uri(address);
    // The scheme is filled in before the checks below, which would otherwise reject an address
    // without one.
    if (uri.scheme().empty()) {
        web::uri_builder builder(uri);
        builder.set_scheme(U("http"));
        uri = builder.to_uri();
    }
    if (uri.scheme() != U("http") && uri.scheme() != U("https")) {
        throw std::invalid_argument("URI scheme must be 'http' or 'https'");
    }
    if (uri.host().empty()) throw std::invalid_argument("URI must contain a hostname.");
    return uri;
}

// A proxy given as a bare "host" or "host:port" gets a scheme and an explicit port.
web::uri ProxyUri(const utility::string_t& address) {
    const utility::string_t with_scheme =
        address.find(U("://")) == utility::string_t::npos ? U("http://") + address : address;
    web::uri_builder builder{web::uri(with_scheme)};
    // A port of zero or less means the address named none; 80 is then written out.
    if (builder.port() <= 0) builder.set_port(80);
    return builder.to_uri();
}

// An IPv6 host stands in brackets within a URI; this gives the bare address, so [::1] becomes ::1.
std::string UnbracketedHost(const web::uri& uri) {
    std::string host = WideToUtf8(uri.host());
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return host;
}

Transport::HttpPost AddressPost(const APIContext& context, const utility::string_t& path,
                                const Platform::HostEncoding& encoding) {
    Transport::HttpPost post;
    // The path is appended as plain text, with no slash added or removed between the two parts.
    const utility::string_t service_address =
        AnsiToWide(encoding, context.ServiceUrl.c_str()) + path;
    const web::uri service = ServiceUri(service_address);
    post.url = WideToUtf8(service.to_string());
    post.host = UnbracketedHost(service);
    // Without a proxy host, the proxy port, user and password are ignored.
    if (context.ProxyHost.c_str()[0] == '\0') return post;

    std::string address = context.ProxyHost.c_str();
    if (context.ProxyPort > 0) address += ":" + std::to_string(context.ProxyPort);
    post.proxy_url = WideToUtf8(ProxyUri(AnsiToWide(encoding, address.c_str())).to_string());
    // A password without a user name is ignored too.
    if (context.ProxyUser.c_str()[0] != '\0') {
        Transport::ProxyCredentials credentials{
            WideToUtf8(AnsiToWide(encoding, context.ProxyUser.c_str())),
            WideToUtf8(AnsiToWide(encoding, context.ProxyPassword.c_str()))};
        if (credentials.user.find(':') != std::string::npos) {
            throw rest_service_exception("Proxy user name must not contain ':'", EXCHANGE_ERROR);
        }
        post.proxy_credentials = std::move(credentials);
    }
    return post;
}

}  // namespace

ExchangeAddress ReadExchangeAddress(const APIContext& context, const utility::string_t& path,
                                    const Platform::HostEncoding& encoding) {
    // The secrets are collected before anything is parsed, because the handler below needs them to
    // mask the parser's text.
    ExchangeAddress address{{}, AddressSecrets(context, encoding)};
    try {
        address.post = AddressPost(context, path, encoding);
    } catch (const rest_service_exception&) {
        // Already carries its final text and code, so it passes through unwrapped.
        throw;
    } catch (const std::exception& error) {
        throw rest_service_exception(address.secrets.Masked(error.what()), EXCHANGE_ERROR);
    }
    return address;
}

}  // namespace CFDI33::Internal
