// Request bodies written straight as JSON text, byte for byte as the JSON
// library serializes the same values: its escapes, no spaces. Building the
// library's value tree first and serializing it cost more than the rest of a
// call's own work. Members are written in the order they are given; the
// bodies give them in name order, the order the service has always received.
#ifndef CFDI33_CORE_JSONWRITER_H
#define CFDI33_CORE_JSONWRITER_H

#include <cpprest/details/basic_types.h>

#include <cstddef>
#include <string_view>

namespace CFDI33::Internal {

class JsonWriter {
public:
    // Room for `characters` more, so that a long text is not copied as it grows.
    void Reserve(std::size_t characters);
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // A member's name; its value is written next.
    void Key(std::basic_string_view<utility::char_t> name);
    void String(std::basic_string_view<utility::char_t> text);

    // The text written so far; the writer is left empty.
    utility::string_t Take();

private:
    void BeforeValue();

    utility::string_t text_;
    bool after_value_ = false;
};

}  // namespace CFDI33::Internal

#endif
