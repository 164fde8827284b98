// Conversions between host text, UTF-8 documents and the JSON library's
// strings. On Windows the JSON library's string type is UTF-16; elsewhere it
// holds UTF-8, so "wide" text is UTF-8 and the conversions change only the
// host encoding. Only this seam knows which string type it is.
#ifndef CFDI33_CORE_TEXTCONVERSION_H
#define CFDI33_CORE_TEXTCONVERSION_H

#include "platform/HostEncoding.h"

#include <cpprest/details/basic_types.h>

#include <string>
#include <string_view>

namespace CFDI33::Internal {

using Platform::HostEncoding;

// Host text up to its first NUL, in the JSON library's string type.
utility::string_t AnsiToWide(const HostEncoding& encoding, const char* text);

// A JSON or XML string, up to its first NUL, as host text.
std::string WideToAnsi(const HostEncoding& encoding, const utility::char_t* text);
std::string WideToAnsi(const HostEncoding& encoding, const utility::string_t& text);

// The JSON library's strings to and from the UTF-8 that goes over the wire
// (a JSON string keeps its full length: the XML reader's input).
std::string WideToUtf8(const utility::string_t& text);
std::string WideToUtf8(utility::string_t&& text);
utility::string_t Utf8ToWide(const std::string& text);

// UTF-8 text up to its first NUL (the XML reader's strings) as host text.
std::string Utf8ToAnsi(const HostEncoding& encoding, const char* text);

// A UTF-8 document with its full stored length (embedded NULs included) in
// the JSON library's string type: a converted copy where that type is UTF-16,
// the document itself where it is UTF-8, so that kilobytes are not copied for
// nothing (the view lives as long as `text`). Raises code 17 when the text is
// empty or not well-formed UTF-8: the document is sent as it is or not at all.
#ifdef _WIN32
using WideDocument = std::wstring;
#else
using WideDocument = std::string_view;
#endif
WideDocument Utf8DocumentToWide(const std::string& text);

}  // namespace CFDI33::Internal

#endif
