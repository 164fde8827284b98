#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/JsonWriter.h"

#include <cpprest/json.h>

#include <string>
#include <vector>

namespace {

using CFDI33::Internal::JsonWriter;
using web::json::value;

std::string AllBytes() {
    std::string bytes;
    for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
    return bytes;
}

std::string Written(const std::string& text) {
    JsonWriter writer;
    writer.String(text);
    return writer.Take();
}

// The wire text must not change: every byte that strings can hold is written
// as the JSON library itself writes it, in text with few escapes and in text
// that is nothing but escapes, which outgrows the room first set aside.
TEST(JsonWriterTest, WritesStringsAsTheJsonLibrary) {
    const std::vector<std::string> texts = {
        "",
        AllBytes(),
        std::string("a\0b", 3),
        "<cfdi:Comprobante Version=\"4.0\" Sello=\"ab/+==\">\r\n\t\xC3\xB1</x>",
        std::string(1000, '\x01'),
        std::string(999, '"'),
        std::string(5000, 'a') + "\\",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(Written(text), value::string(text).serialize()) << text.size() << " bytes";
}

// Strings are scanned in blocks of bytes: each character that needs escaping,
// and bytes either side of the limits, are tried at every place of strings of
// every length up to a few blocks.
TEST(JsonWriterTest, EscapesAtEveryPlaceOfABlock) {
    for (const char special : {'"', '\\', '\n', '\x01', '\x1F', ' ', '\x7F', '\x80', '\xFF'}) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = special;
                if (at + 1 < length) text[at + 1] = '!';  // 0x21, next to the limit
                EXPECT_EQ(Written(text), value::string(text).serialize())
                    << "length " << length << " at " << at;
            }
        }
    }
}

// Separators between members and elements at every depth, empty containers,
// and names that need escaping, against the library's text of the same tree.
TEST(JsonWriterTest, WritesNestedObjectsAndArraysAsTheJsonLibrary) {
    JsonWriter writer;
    writer.BeginObject();
    writer.Key("A\"b");
    writer.BeginArray();
    writer.BeginObject();
    writer.Key("Key");
    writer.String("Producto");
    writer.Key("Value");
    writer.String("\x01\x1F");
    writer.EndObject();
    writer.BeginArray();
    writer.EndArray();
    writer.String("x");
    writer.EndArray();
    writer.Key("Body");
    writer.BeginObject();
    writer.EndObject();
    writer.Key("Token");
    writer.String("t\\");
    writer.EndObject();

    value tree = value::object();
    tree["A\"b"] = value::array(
        {value::object({{"Key", value::string("Producto")}, {"Value", value::string("\x01\x1F")}}),
         value::array(), value::string("x")});
    tree["Body"] = value::object();
    tree["Token"] = value::string("t\\");
    EXPECT_EQ(writer.Take(), tree.serialize());
    EXPECT_EQ(writer.Take(), "");
}

}  // namespace
