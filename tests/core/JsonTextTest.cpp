#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/JsonText.h"

#include <string>
#include <vector>

namespace {

using CFDI33::Internal::JsonText;
using web::json::value;

value Object(std::vector<std::pair<std::string, value>> members) {
    return value::object(std::move(members));
}

std::string AllBytes() {
    std::string bytes;
    for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
    return bytes;
}

// The wire text must not change: every kind of value and every byte that
// strings can hold is written as the library itself writes it.
TEST(JsonTextTest, IsTheLibrarysOwnSerialization) {
    const std::vector<value> values = {
        value::string(""),
        value::string(AllBytes()),
        value::string(std::string("a\0b", 3)),
        value::string("<cfdi:Comprobante Version=\"4.0\" Sello=\"ab/+==\">\r\n\t\xC3\xB1</x>"),
        value::number(0),
        value::number(-2147483647 - 1),
        value::number(4294967296.0),
        value::number(0.1),
        value::boolean(true),
        value::boolean(false),
        value::null(),
        value::array(),
        value::object(),
        value::array({value::number(1), value::string("\""), value::array({value::null()})}),
        Object({{"Token", value::string("t\\")},
                {"A\"b", value::number(7)},
                {"AdditionalInformation",
                 value::array({Object(
                     {{"Key", value::string("Producto")}, {"Value", value::string("\x01\x1F")}})})},
                {"Empty", value::object()}}),
    };
    for (const value& v : values) EXPECT_EQ(JsonText(v), v.serialize());
}

// Long strings are scanned in blocks of bytes: each character that needs
// escaping, and bytes either side of the limits, are tried at every place
// of strings of every length up to a few blocks.
TEST(JsonTextTest, EscapesAtEveryPlaceOfAWord) {
    for (const char special : {'"', '\\', '\n', '\x01', '\x1F', ' ', '\x7F', '\x80', '\xFF'}) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = special;
                if (at + 1 < length) text[at + 1] = '!';  // 0x21, next to the limit
                const value v = value::string(text);
                EXPECT_EQ(JsonText(v), v.serialize()) << "length " << length << " at " << at;
            }
        }
    }
}

}  // namespace
