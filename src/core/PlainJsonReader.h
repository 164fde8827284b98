// Replies read without the JSON library's parser when they are plain JSON:
// objects, arrays, strings with the short escapes, true, false and null,
// between spaces, tabs and line breaks. Anything else (numbers, \u escapes,
// comments, other white space, any fault) is left to the library, whose
// reading and error texts stay the reference: for every text this reader
// takes, the value is the one the library builds. The library's parser reads
// a character at a time through a virtual call, and the stamp's XML in a
// reply made it the largest cost of reading one.
#ifndef CFDI33_CORE_PLAINJSONREADER_H
#define CFDI33_CORE_PLAINJSONREADER_H

#include <cpprest/json.h>

#include <optional>

namespace CFDI33::Internal {

// The value of the text, or nothing when the text is for the library to read.
std::optional<web::json::value> ReadPlainJson(const utility::string_t& text);

}  // namespace CFDI33::Internal

#endif
