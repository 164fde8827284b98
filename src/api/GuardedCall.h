// Keeps every error inside the library: a host sees a status, never an
// exception, whatever a conversion or an allocation deep in a call raises.
#ifndef CFDI33_API_GUARDEDCALL_H
#define CFDI33_API_GUARDEDCALL_H

#include <CFDI33/CFDI33.h>

#include <exception>
#include <new>

namespace CFDI33::Impl {

// The entry points' attempt policy.
constexpr int32_t kEntryPointMaxAttempts = 6;
constexpr uint32_t kEntryPointRetryDelayMs = 3000;

template <typename Call>
StatusCodeInfo GuardedCall(Call&& call) noexcept {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return {EXCHANGE_ERROR, "Out of memory"};
    } catch (const std::exception& error) {
        try {
            return {EXCHANGE_ERROR, error.what()};
        } catch (...) {
            return {EXCHANGE_ERROR, ""};
        }
    } catch (...) {
        return {EXCHANGE_ERROR, "Unexpected error"};
    }
}

}  // namespace CFDI33::Impl

#endif
