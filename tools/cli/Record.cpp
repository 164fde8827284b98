/*
 * Finds a field by linear scan: the first match wins, null if absent.
 */
#include "Record.h"

namespace cfdi33::cli {

const Value* FindField(const Record& record, const std::string& key) {
    for (const auto& field : record) {
        if (field.first == key) return &field.second;
    }
    return nullptr;
}

}  // namespace cfdi33::cli
