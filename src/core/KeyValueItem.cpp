/*
 * Writes one object with the members Key and Value into the caller's writer, converting only the
 * host text; the name goes through unconverted.
 */
#include "core/KeyValueItem.h"

#include "core/TextConversion.h"

namespace CFDI33::Internal {

void WriteKeyValueItem(JsonWriter& writer, const utility::char_t* name, const char* host_text,
                       const Platform::HostEncoding& encoding) {
    writer.BeginObject();
    writer.Key(U("Key"));
    writer.String(name);
    writer.Key(U("Value"));
    writer.String(AnsiToWide(encoding, host_text));
    writer.EndObject();
}

}  // namespace CFDI33::Internal
