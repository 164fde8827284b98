/*
 * Writes a request head's product texts as a JSON array, straight into the caller's writer, at a
 * point where a value may stand.
 */
#include "core/AdditionalInformation.h"

#include "core/KeyValueItem.h"

namespace CFDI33::Internal {

void WriteAdditionalInformation(JsonWriter& writer, const RequestHead& head,
                                const Platform::HostEncoding& encoding) {
    // Opening the array resets the writer's comma flag, so no comma precedes the first item.
    writer.BeginArray();
    WriteKeyValueItem(writer, U("Producto"), head.Producto.c_str(), encoding);
    WriteKeyValueItem(writer, U("VersionProducto"), head.VersionProducto.c_str(), encoding);
    WriteKeyValueItem(writer, U("RFC"), head.RFC.c_str(), encoding);
    WriteKeyValueItem(writer, U("TipoProducto"), head.TipoProducto.c_str(), encoding);
    writer.EndArray();
}

}  // namespace CFDI33::Internal
