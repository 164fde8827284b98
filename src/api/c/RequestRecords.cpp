/*
 * Copies the C interface's request structs into the C++ records, field by field, so that the
 * records own their texts. The fields common to both request types go through one shared helper.
 * Enum values are cast without being checked here, and callers are expected to have passed the
 * struct through IsUsable first.
 */
#include "api/c/RequestRecords.h"

namespace CFDI33::Impl {
namespace {

std::string Text(const char* host) { return host != nullptr ? std::string(host) : std::string(); }

// A template because the C structs share field names but no base type, while the C++ requests
// share RequestHead.
template <typename HostRequest>
void FillHead(const HostRequest& host, RequestHead& head) {
    head.Token = Text(host.token);
    head.Version = Text(host.version);
    head.RFC = Text(host.rfc);
    head.Producto = Text(host.producto);
    head.VersionProducto = Text(host.version_producto);
    head.TipoProducto = Text(host.tipo_producto);
}

}  // namespace

APIContext ContextRecord(const cfdi33_context& host) {
    APIContext context;
    context.ServiceUrl = Text(host.service_url);
    context.Reserved = host.reserved;
    context.ProxyHost = Text(host.proxy_host);
    context.ProxyUser = Text(host.proxy_user);
    context.ProxyPassword = Text(host.proxy_password);
    context.ProxyPort = host.proxy_port;
    return context;
}

StampingRequest StampingRecord(const cfdi33_stamping_request& host) {
    StampingRequest request;
    FillHead(host, request);
    request.DocumentType = static_cast<DocumentType>(host.document_type);
    request.XmlString = Text(host.xml_string);
    return request;
}

// The request's Data points at a member of this same object, which is why the class cannot be
// copied: a copy would still point into the original.
InformationRecord::InformationRecord(const cfdi33_information_request& host) {
    FillHead(host, request_);
    request_.DataType = static_cast<AdditionalResourcesDataType>(host.data_type);
    request_.ServiceVersion = Text(host.service_version);
    // An unknown data type still gets data, so that the operation refuses it
    // for its type (INVALID_DATA_TYPE), as a C++ host's request would be.
    request_.Data = &rfcs_;
    switch (host.data_type) {
        case CFDI33_DATA_RFC:
            // A null list gives an empty one whatever rfc_count says. A null entry becomes "" and
            // keeps its place, so {"A", NULL, "B"} gives three texts. Data holds the address of
            // the vector itself, which stays the same while push_back grows it.
            if (host.rfcs != nullptr) {
                for (uint32_t i = 0; i < host.rfc_count; ++i) rfcs_.push_back(Text(host.rfcs[i]));
            }
            break;
        case CFDI33_DATA_EXCHANGE_RATE:
            exchange_rate_.Date = Text(host.date);
            exchange_rate_.Moneda = Text(host.moneda);
            request_.Data = &exchange_rate_;
            break;
        case CFDI33_DATA_DATE:
            postal_code_.CodigoPostal = Text(host.codigo_postal);
            request_.Data = &postal_code_;
            break;
        default: break;
    }
}

}  // namespace CFDI33::Impl
