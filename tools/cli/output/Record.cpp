#include "cli/output/Record.h"

namespace cfdi33::cli {

const Value* FindField(const Record& record, const std::string& key) {
    for (const auto& field : record) {
        if (field.first == key) return &field.second;
    }
    return nullptr;
}

Value TextOrNull(const std::string& text) { return text.empty() ? Value() : Value(text); }

Record WithKind(const std::string& kind, Record record) {
    record.insert(record.begin(), {"kind", kind});
    return record;
}

}  // namespace cfdi33::cli
