#include "core/AddressSecrets.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace CFDI33::Internal {

namespace {

// The part before the last '@' of the address's authority, scheme excluded. An
// address that failed to parse may hold a '/' inside its password, so the
// authority is not cut at the first '/': masking a little too much is harmless.
std::string_view UserInfo(std::string_view address) {
    const std::size_t scheme_end = address.find("://");
    const std::size_t start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos || at < start) return {};
    return address.substr(start, at - start);
}

void Mask(std::string& text, std::string_view secret) {
    if (secret.empty()) return;
    for (std::size_t found = text.find(secret); found != std::string::npos;
         found = text.find(secret, found + 3)) {
        text.replace(found, secret.size(), "***");
    }
}

}  // namespace

AddressSecrets::AddressSecrets(const APIContext& context, const Platform::HostEncoding& encoding) {
    for (const char* address : {context.ServiceUrl.c_str(), context.ProxyHost.c_str()}) {
        std::string host_text(UserInfo(address));
        if (host_text.empty()) continue;
        std::string utf8 = Platform::HostToUtf8(encoding, host_text.c_str());
        secrets_.push_back(std::move(host_text));
        secrets_.push_back(std::move(utf8));
    }
}

std::string AddressSecrets::Masked(std::string text) const {
    for (const std::string& secret : secrets_) Mask(text, secret);
    return text;
}

}  // namespace CFDI33::Internal
