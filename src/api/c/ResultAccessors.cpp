// Reading a result object: each accessor gives "" or 0 where the field does
// not apply, so a host never meets a null text.
#include "api/c/ResultObject.h"

#include <vector>

namespace {

using Kind = cfdi33_result::Kind;

// The gate for all stamping fields: a null result or one of another kind gives null, which the
// helpers below turn into "", 0 or an empty list.
const CFDI33::StampingRequestResult* Stamping(const cfdi33_result* result) {
    return result != nullptr && result->kind == Kind::Stamping ? &result->stamping : nullptr;
}

const CFDI33::RESTServiceResult* Information(const cfdi33_result* result) {
    return result != nullptr && result->kind == Kind::Information ? &result->information : nullptr;
}

// Null when there is no result, and also when the result's own Head() gives none, so callers must
// test it even for a valid result.
const CFDI33::ResultHead* Head(const cfdi33_result* result) {
    return result != nullptr ? result->Head() : nullptr;
}

// The returned text belongs to the record and is valid only until the result object is changed or
// freed. Record is deduced from both arguments, so the member must be declared in that very type;
// one inherited from a base would not compile.
template <typename Record>
const char* TextOf(const Record* record, std::string Record::*member) {
    return record != nullptr ? (record->*member).c_str() : "";
}

// The stamp's fields sit one level deeper, inside the result's Stamp member, so a single member
// pointer as in TextOf cannot reach them.
const char* StampText(const cfdi33_result* result, std::string CFDI33::FiscalStamp::*member) {
    const CFDI33::StampingRequestResult* stamping = Stamping(result);
    return stamping != nullptr ? (stamping->Stamp.*member).c_str() : "";
}

template <typename Item>
uint32_t CountOf(const std::vector<Item>* list) {
    return list != nullptr ? static_cast<uint32_t>(list->size()) : 0;
}

// The bounds check for every indexed accessor. With two items, index 1 gives the second and index
// 2 gives null, which TextOf then turns into "". The pointer refers into the vector and is not a
// copy.
template <typename Item>
const Item* ItemOf(const std::vector<Item>* list, uint32_t index) {
    return list != nullptr && index < list->size() ? &(*list)[index] : nullptr;
}

// Errors are reached through the common head rather than through one result kind, so the same
// accessors work for whichever kinds have a head.
const std::vector<CFDI33::ErrorMessage>* Errors(const cfdi33_result* result) {
    const CFDI33::ResultHead* head = Head(result);
    return head != nullptr ? &head->ErrorMessages : nullptr;
}

const std::vector<CFDI33::StampResponse>* Responses(const cfdi33_result* result) {
    const CFDI33::StampingRequestResult* stamping = Stamping(result);
    return stamping != nullptr ? &stamping->ResponseList : nullptr;
}

const std::vector<CFDI33::RFCStatus>* Rfcs(const cfdi33_result* result) {
    const CFDI33::RESTServiceResult* information = Information(result);
    return information != nullptr ? &information->RFCList : nullptr;
}

}  // namespace

extern "C" {

// 0 for a null result says nothing about how the call went; when no object was handed over, the
// code returned by the operation itself is the one to use.
int32_t CFDI33_CALL cfdi33_result_status_code(const cfdi33_result* result) {
    return result != nullptr ? result->status_code : 0;
}

const char* CFDI33_CALL cfdi33_result_status_message(const cfdi33_result* result) {
    return result != nullptr ? result->status_message.c_str() : "";
}

// Without a head there is no type to read, so the answer is WARNING rather than the 0 used by the
// other numeric accessors.
int32_t CFDI33_CALL cfdi33_result_type(const cfdi33_result* result) {
    const CFDI33::ResultHead* head = Head(result);
    return head != nullptr ? head->ResultType : CFDI33::WARNING;
}

uint32_t CFDI33_CALL cfdi33_result_error_count(const cfdi33_result* result) {
    return CountOf(Errors(result));
}

// The pattern of all indexed texts: Errors picks the list or null, ItemOf picks the entry or null,
// and TextOf ends with the text or "". Each step accepts the null of the one before, so no check
// is needed here.
const char* CFDI33_CALL cfdi33_result_error_code(const cfdi33_result* result, uint32_t index) {
    return TextOf(ItemOf(Errors(result), index), &CFDI33::ErrorMessage::Code);
}

const char* CFDI33_CALL cfdi33_result_error_message(const cfdi33_result* result, uint32_t index) {
    return TextOf(ItemOf(Errors(result), index), &CFDI33::ErrorMessage::Message);
}

const char* CFDI33_CALL cfdi33_result_error_detail(const cfdi33_result* result, uint32_t index) {
    return TextOf(ItemOf(Errors(result), index), &CFDI33::ErrorMessage::Detail);
}

// 0 stands for "not a stamping result" as well as for a ResponseKind that is itself 0.
int32_t CFDI33_CALL cfdi33_result_response_kind(const cfdi33_result* result) {
    const CFDI33::StampingRequestResult* stamping = Stamping(result);
    return stamping != nullptr ? stamping->ResponseKind : 0;
}

// This and the other stamp accessors give "" both for a result of another kind and for a field
// that is empty, so a host cannot tell the two apart from the text.
const char* CFDI33_CALL cfdi33_result_stamp_version(const cfdi33_result* result) {
    return StampText(result, &CFDI33::FiscalStamp::Version);
}

const char* CFDI33_CALL cfdi33_result_stamp_uuid(const cfdi33_result* result) {
    return StampText(result, &CFDI33::FiscalStamp::UUID);
}

const char* CFDI33_CALL cfdi33_result_stamp_fecha_timbrado(const cfdi33_result* result) {
    return StampText(result, &CFDI33::FiscalStamp::FechaTimbrado);
}

const char* CFDI33_CALL cfdi33_result_stamp_rfc_prov_certif(const cfdi33_result* result) {
    return StampText(result, &CFDI33::FiscalStamp::RfcProvCertif);
}

const char* CFDI33_CALL cfdi33_result_stamp_sello_cfd(const cfdi33_result* result) {
    return StampText(result, &CFDI33::FiscalStamp::SelloCFD);
}

const char* CFDI33_CALL cfdi33_result_stamp_no_certificado_sat(const cfdi33_result* result) {
    return StampText(result, &CFDI33::FiscalStamp::NoCertificadoSAT);
}

const char* CFDI33_CALL cfdi33_result_stamp_sello_sat(const cfdi33_result* result) {
    return StampText(result, &CFDI33::FiscalStamp::SelloSAT);
}

const char* CFDI33_CALL cfdi33_result_stamp_leyenda(const cfdi33_result* result) {
    return StampText(result, &CFDI33::FiscalStamp::Leyenda);
}

// Valid indexes for the two response accessors run from 0 to this count minus 1; for any result
// but a stamping one the count is 0.
uint32_t CFDI33_CALL cfdi33_result_response_count(const cfdi33_result* result) {
    return CountOf(Responses(result));
}

const char* CFDI33_CALL cfdi33_result_response_type(const cfdi33_result* result, uint32_t index) {
    return TextOf(ItemOf(Responses(result), index), &CFDI33::StampResponse::ResponseType);
}

const char* CFDI33_CALL cfdi33_result_response_value(const cfdi33_result* result, uint32_t index) {
    return TextOf(ItemOf(Responses(result), index), &CFDI33::StampResponse::ResponseValue);
}

// Belongs to the stamping result itself, not to its Stamp, hence TextOf rather than StampText.
const char* CFDI33_CALL cfdi33_result_informacion_saldo(const cfdi33_result* result) {
    return TextOf(Stamping(result), &CFDI33::StampingRequestResult::InformacionSaldo);
}

const char* CFDI33_CALL cfdi33_result_informacion_adicional(const cfdi33_result* result) {
    return TextOf(Stamping(result), &CFDI33::StampingRequestResult::InformacionAdicional);
}

uint32_t CFDI33_CALL cfdi33_result_rfc_count(const cfdi33_result* result) {
    return CountOf(Rfcs(result));
}

// An index past the end gives 0, the same as an entry whose EstatusRegistro is 0, so hosts should
// stay below cfdi33_result_rfc_count.
int32_t CFDI33_CALL cfdi33_result_rfc_estatus_registro(const cfdi33_result* result,
                                                       uint32_t index) {
    const CFDI33::RFCStatus* status = ItemOf(Rfcs(result), index);
    return status != nullptr ? status->EstatusRegistro : 0;
}

const char* CFDI33_CALL cfdi33_result_rfc_rfc(const cfdi33_result* result, uint32_t index) {
    return TextOf(ItemOf(Rfcs(result), index), &CFDI33::RFCStatus::RFC);
}

const char* CFDI33_CALL cfdi33_result_rfc_sncf(const cfdi33_result* result, uint32_t index) {
    return TextOf(ItemOf(Rfcs(result), index), &CFDI33::RFCStatus::SNCF);
}

const char* CFDI33_CALL cfdi33_result_rfc_subcontratacion(const cfdi33_result* result,
                                                          uint32_t index) {
    return TextOf(ItemOf(Rfcs(result), index), &CFDI33::RFCStatus::Subcontratacion);
}

// ExchangeRate is a nested record, so the null test is written out here instead of going through
// TextOf.
const char* CFDI33_CALL cfdi33_result_exchange_rate_moneda(const cfdi33_result* result) {
    const CFDI33::RESTServiceResult* information = Information(result);
    return information != nullptr ? information->ExchangeRate.Moneda.c_str() : "";
}

// 0.0 means no amount is available when the result is null or of another kind, so a host should
// not divide by it unchecked.
double CFDI33_CALL cfdi33_result_exchange_rate_monto(const cfdi33_result* result) {
    const CFDI33::RESTServiceResult* information = Information(result);
    return information != nullptr ? information->ExchangeRate.Monto : 0.0;
}

const char* CFDI33_CALL cfdi33_result_date(const cfdi33_result* result) {
    return TextOf(Information(result), &CFDI33::RESTServiceResult::Date);
}

// signed_xml is a direct field of the result object, filled only by cfdi33_sign_file; the kind
// check makes service results give "". The status code, not this text, tells whether signing
// succeeded.
const char* CFDI33_CALL cfdi33_result_signed_xml(const cfdi33_result* result) {
    return result != nullptr && result->kind == Kind::Signing ? result->signed_xml.c_str() : "";
}

}  // extern "C"
