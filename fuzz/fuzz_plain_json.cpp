// The plain-JSON reader against the JSON library on the same text: whatever
// the reader takes, the library must read to the very same value; whatever the
// library refuses, the reader must leave to it.
#include "core/PlainJsonReader.h"

#include <cpprest/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::cerr << what << ": " << text << "\n";
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<web::json::value> plain = CFDI33::Internal::ReadPlainJson(text);
    std::optional<web::json::value> library;
    try {
        library = web::json::value::parse(text);
    } catch (const web::json::json_exception&) {
    }
    if (!plain) return 0;
    if (!library) Fail("the reader took a text the JSON library refuses", text);
    // The text tells the strings' escape marks apart, as well as every value.
    if (plain->serialize() != library->serialize() || !(*plain == *library))
        Fail("the reader read another value than the JSON library", text);
    return 0;
}
