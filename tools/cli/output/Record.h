// One result as an ordered list of named values; printed as text or as one
// JSON object (RecordPrinter). Every printed object starts with its "kind".
#ifndef CFDI33_TOOLS_CLI_RECORD_H
#define CFDI33_TOOLS_CLI_RECORD_H

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace cfdi33::cli {

class Value;
using Record = std::vector<std::pair<std::string, Value>>;

class Value {
public:
    using Strings = std::vector<std::string>;
    using Storage = std::variant<std::nullptr_t, bool, int64_t, double, std::string,
                                 std::vector<Record>, Strings>;

    Value() : storage_(nullptr) {}
    Value(std::nullptr_t) : storage_(nullptr) {}
    Value(bool b) : storage_(b) {}
    Value(int i) : storage_(int64_t{i}) {}
    Value(int64_t i) : storage_(i) {}
    Value(uint64_t i) : storage_(static_cast<int64_t>(i)) {}
    Value(double d) : storage_(d) {}
    Value(const char* s) : storage_(std::string(s)) {}
    Value(std::string s) : storage_(std::move(s)) {}
    Value(std::vector<Record> list) : storage_(std::move(list)) {}
    Value(Strings list) : storage_(std::move(list)) {}

    const Storage& Get() const { return storage_; }
    Storage& Get() { return storage_; }

private:
    Storage storage_;
};

// The value of the first field named key, or null.
const Value* FindField(const Record& record, const std::string& key);

// The text, or null when it is empty: JSON says "absent" as null, not "".
Value TextOrNull(const std::string& text);

// The record with "kind" as its first field.
Record WithKind(const std::string& kind, Record record);

}  // namespace cfdi33::cli

#endif
