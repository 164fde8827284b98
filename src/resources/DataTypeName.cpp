/*
 * Finds the wire name of a query kind in a constant table. The names are literals, so callers may
 * keep the pointer and must not free it.
 */
#include "resources/DataTypeName.h"

#include "core/RestServiceException.h"

#include <array>
#include <utility>

namespace CFDI33::Impl {

const utility::char_t* DataTypeName(AdditionalResourcesDataType type) {
    static constexpr std::array<std::pair<AdditionalResourcesDataType, const utility::char_t*>, 3>
        kNames{{
            {RFC, U("RFC")},
            {EXCHANGE_RATE, U("EXCHANGE_RATE")},
            {DATE, U("DATE")},
        }};
    for (const auto& [value, name] : kNames) {
        if (value == type) return name;
    }
    // An enum can hold a number outside its named values, and such a request ends here.
    throw Internal::rest_service_exception("Invalid additional resources data type",
                                           INVALID_DATA_TYPE);
}

}  // namespace CFDI33::Impl
