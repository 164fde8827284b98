// The text of a JSON value exactly as the JSON library serializes it, written
// without the library's character-by-character copy of strings that need
// escaping: a document to be stamped is a long string full of quotes, and
// its copy was the largest cost of a call's own work.
#ifndef CFDI33_CORE_JSONTEXT_H
#define CFDI33_CORE_JSONTEXT_H

#include <cpprest/json.h>

namespace CFDI33::Internal {

utility::string_t JsonText(const web::json::value& value);

}  // namespace CFDI33::Internal

#endif
