/*
 * Writes one JSON object per query kind into a writer that the caller owns and has placed where a
 * value is expected. Strings are converted from the host encoding up to their first NUL.
 */
#include "resources/QueryBodies.h"

#include "core/TextConversion.h"

namespace CFDI33::Impl {

using Internal::AnsiToWide;

void WriteRfcQueryBody(Internal::JsonWriter& writer, const std::vector<std::string>& rfcs,
                       const Platform::HostEncoding& encoding) {
    writer.BeginObject();
    // An empty list still goes out as an empty array: the service answers it.
    writer.Key(U("RFCList"));
    writer.BeginArray();
    // Each entry is converted as it is written, so an exception here leaves the array open and the
    // caller must discard the writer.
    for (const std::string& rfc : rfcs) writer.String(AnsiToWide(encoding, rfc.c_str()));
    writer.EndArray();
    writer.EndObject();
}

void WriteExchangeRateQueryBody(Internal::JsonWriter& writer, const ExchangeRateQuery& query,
                                const Platform::HostEncoding& encoding) {
    // Converted in the record's order before anything is written.
    const utility::string_t date = AnsiToWide(encoding, query.Date.c_str());
    // If both strings were unconvertible, the error reported would be the one for Date, converted
    // first.
    const utility::string_t currency = AnsiToWide(encoding, query.Moneda.c_str());
    writer.BeginObject();
    writer.Key(U("Date"));
    writer.String(date);
    writer.Key(U("Moneda"));
    writer.String(currency);
    writer.EndObject();
}

void WritePostalCodeQueryBody(Internal::JsonWriter& writer, const PostalCodeQuery& query,
                              const Platform::HostEncoding& encoding) {
    writer.BeginObject();
    writer.Key(U("CodigoPostal"));
    writer.String(AnsiToWide(encoding, query.CodigoPostal.c_str()));
    writer.EndObject();
}

}  // namespace CFDI33::Impl
