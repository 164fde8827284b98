#include "core/AdditionalInformation.h"

#include "core/KeyValueItem.h"

#include <utility>
#include <vector>

namespace CFDI33::Internal {

web::json::value BuildAdditionalInformation(const RequestHead& head,
                                            const Platform::HostEncoding& encoding) {
    std::vector<web::json::value> items;
    AppendKeyValueItem(items, U("Producto"), head.Producto.c_str(), encoding);
    AppendKeyValueItem(items, U("VersionProducto"), head.VersionProducto.c_str(), encoding);
    AppendKeyValueItem(items, U("RFC"), head.RFC.c_str(), encoding);
    AppendKeyValueItem(items, U("TipoProducto"), head.TipoProducto.c_str(), encoding);
    return web::json::value::array(std::move(items));
}

}  // namespace CFDI33::Internal
