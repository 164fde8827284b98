/*
 * Reads the "ResultList" array of a successful reply into the host's result. ParseResultList walks
 * the elements, checks that their kinds agree and hands each value to the reader for its kind. A
 * date or an exchange rate ends the walk at once, while RFC entries accumulate in RFCList. A
 * missing member raises an exception, and what was stored before it stays in the result.
 */
#include "resources/ResultListReader.h"

#include "core/ReplyEnvelope.h"
#include "core/RestServiceException.h"
#include "core/TextConversion.h"
#include "resources/JsonInt32.h"

#include <utility>

namespace CFDI33::Impl {
namespace {

using Internal::rest_service_exception;
using Internal::WideToAnsi;

void ReadDate(const web::json::value& value, RESTServiceResult& result,
              const Platform::HostEncoding& encoding) {
    result.Date = WideToAnsi(encoding, value.as_string());
}

void ReadExchangeRate(const web::json::value& value, RESTServiceResult& result,
                      const Platform::HostEncoding& encoding) {
    // Both members are looked up before either is stored, so a missing one leaves ExchangeRate
    // untouched. A Monto that is not a number is noticed only after Moneda has been set.
    const web::json::value& moneda = value.at(U("Moneda"));
    const web::json::value& monto = value.at(U("Monto"));
    result.ExchangeRate.Moneda = WideToAnsi(encoding, moneda.as_string());
    result.ExchangeRate.Monto = monto.as_double();
}

void AppendRfcStatus(const web::json::value& value, RESTServiceResult& result,
                     const Platform::HostEncoding& encoding) {
    const web::json::value& rfc = value.at(U("RFC"));
    const web::json::value& sncf = value.at(U("SNCF"));
    const web::json::value& estatus = value.at(U("EstatusRegistro"));
    const web::json::value& subcontratacion = value.at(U("Subcontratacion"));
    // Filled as a local and appended last, so an element that fails halfway adds no partial entry
    // to the list.
    RFCStatus status;
    status.RFC = WideToAnsi(encoding, rfc.as_string());
    status.SNCF = WideToAnsi(encoding, sncf.as_string());
    status.Subcontratacion = WideToAnsi(encoding, subcontratacion.as_string());
    status.EstatusRegistro = JsonNumberToInt32(estatus);
    result.RFCList.push_back(std::move(status));
}

}  // namespace

void ParseResultList(const web::json::value& reply, RESTServiceResult& result,
                     const Platform::HostEncoding& encoding) {
    const web::json::value& list = Internal::RequireNonEmptyArray(
        reply.at(U("ResultList")),
        "Fail parsing results list - ResultList element must be of type array",
        "Fail parsing results list - ResultList array must have at least one element");
    utility::string_t previous_kind;
    for (const web::json::value& element : list.as_array()) {
        const web::json::value& type = element.at(U("ResponseType"));
        const web::json::value& value = element.at(U("ResponseValue"));
        const utility::string_t& kind = type.as_string();
        // Comparing with the previous element is enough, since that one matched those before it.
        // For RFC, RFC, DATE the third element raises the error, with two entries already in
        // RFCList. The first element has nothing to be compared with.
        if (!previous_kind.empty() && kind != previous_kind) {
            throw rest_service_exception(
                "Fail parsing results list - All response value types must be of the same type",
                REPLY_FORMAT_ERROR);
        }
        previous_kind = kind;
        // A date or a rate is a single answer: the first element gives it.
        if (kind == U("DATE")) {
            ReadDate(value, result, encoding);
            return;
        }
        if (kind == U("EXCHANGE_RATE")) {
            ReadExchangeRate(value, result, encoding);
            return;
        }
        if (kind == U("RFC")) AppendRfcStatus(value, result, encoding);
        // Kinds this library does not know are skipped.
    }
}

}  // namespace CFDI33::Impl
