// Public interface of libcfdi33: the records that cross the boundary and the
// four exported operations. A host includes only this header.
//
// Host text (every std::string member except StampingRequest::XmlString) is in
// the calling thread's locale encoding and ends at its first NUL, whatever the
// string's size; XmlString is UTF-8, taken with its full length. The host owns
// every record and keeps it alive and unchanged for the duration of a call.
//
// On Windows that encoding is CP_THREAD_ACP, the ANSI code page of the calling
// thread's locale (1252 for es-MX), never UTF-8: a host whose manifest makes
// UTF-8 its process code page (activeCodePage) still has a thread locale of
// code page 1252 or the like, so its UTF-8 text would be read as that code
// page. Such a host passes ASCII, or text converted to the thread's code page.
// sign_file is the exception: all its texts, and the SignedXml it returns, are
// UTF-8 whatever the locale.
//
// Every operation returns its outcome as a value and lets no exception out.
// The records are C++ types (std::string, std::vector), so a host must be
// built with the same compiler and C++ runtime as the library.
#ifndef CFDI33_CFDI33_H
#define CFDI33_CFDI33_H

#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32) && defined(CFDI33_BUILDING_LIBRARY)
#define CFDI33_API __declspec(dllexport)
#elif defined(_WIN32)
#define CFDI33_API __declspec(dllimport)
#else
#define CFDI33_API __attribute__((visibility("default")))
#endif

namespace CFDI33 {

// Unscoped on purpose: hosts compare StatusCodeInfo::Code (an int32_t) with
// CFDI33::StatusCode::JSON_ERROR without a cast.
enum StatusCode : int32_t {
    OK = 0,
    EXCHANGE_ERROR = 1,
    NOT_RUN = 2,
    JSON_ERROR = 3,
    UNEXPECTED_RESULT_TYPE = 5,
    NOT_JSON_REPLY = 6,
    STAMP_XML_ERROR = 7,
    REPLY_FORMAT_ERROR = 8,
    INVALID_DOCUMENT_TYPE = 9,
    ACKNOWLEDGEMENT_XML_ERROR = 11,
    UNSUPPORTED_RESPONSE_TYPE = 12,
    TRANSIENT_HTTP_ERROR = 13,
    HTTP_ERROR = 14,
    INVALID_ARGUMENT = 15,
    MISSING_SERVICE_URL = 16,
    UTF8_CONVERSION_ERROR = 17,
    INVALID_DATA_TYPE = 18,
};

struct StatusCodeInfo {
    int32_t Code = OK;
    std::string Message;
};

struct APIContext {
    std::string ServiceUrl;
    int32_t Reserved = 0;
    std::string ProxyHost;
    std::string ProxyUser;
    std::string ProxyPassword;
    int32_t ProxyPort = 0;
};

enum ServiceResultType : int32_t {
    WARNING = 0,
    CAPTCHA = 1,
    SUCCESS = 2,
    FAIL = 3,
    NO_FOUND = 4,
};

struct ErrorMessage {
    std::string Code;
    std::string Message;
    std::string Detail;
};

// The head both result records begin with.
struct ResultHead {
    ServiceResultType ResultType = WARNING;
    std::vector<ErrorMessage> ErrorMessages;
};

// The head both request records begin with.
struct RequestHead {
    std::string Token;
    std::string Version;
    std::string RFC;
    std::string Producto;
    std::string VersionProducto;
    std::string TipoProducto;
};

enum DocumentType : int32_t {
    CFDI_3_3 = 0,
    CFDI_RETENCIONES_1_0 = 1,
    CFDI_3_3_CANCELACION = 2,
    CFDI_3_3_CANCELACION_CONSULTA_CFDI = 3,
    CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES = 4,
    CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA = 5,
    CFDI_4_0 = 6,
    CFDI_CANCELACION = 7,
};

struct StampingRequest : RequestHead {
    CFDI33::DocumentType DocumentType = CFDI_3_3;
    std::string XmlString;  // UTF-8, taken with its full length
};

enum StampResponseKind : int32_t {
    ACUSE_CANCELACION = 1,
    CANCELACION_CONSULTA_CFDI_RESULT = 2,
    OBTENER_PETICIONES_PENDIENTES_RESULT = 3,
    PROCESAR_RESPUESTA_RESULT = 4,
    TFD_1_0 = 6,
    TFD_1_1 = 7,
};

struct FiscalStamp {
    std::string Version;
    std::string UUID;
    std::string FechaTimbrado;
    std::string RfcProvCertif;
    std::string SelloCFD;
    std::string NoCertificadoSAT;
    std::string SelloSAT;
    std::string Leyenda;
};

struct StampResponse {
    std::string ResponseType;
    std::string ResponseValue;
};

struct StampingRequestResult : ResultHead {
    StampResponseKind ResponseKind = StampResponseKind{};
    FiscalStamp Stamp;
    std::vector<StampResponse> ResponseList;
    std::string InformacionSaldo;
    std::string InformacionAdicional;
};

enum AdditionalResourcesDataType : int32_t {
    RFC = 1,
    EXCHANGE_RATE = 2,
    DATE = 3,
};

struct ExchangeRateQuery {
    std::string Date;
    std::string Moneda;
};

struct PostalCodeQuery {
    std::string CodigoPostal;
};

struct AdditionalResourcesRequest : RequestHead {
    AdditionalResourcesDataType DataType = CFDI33::RFC;
    std::string ServiceVersion;
    // std::vector<std::string> for RFC, ExchangeRateQuery for EXCHANGE_RATE,
    // PostalCodeQuery for DATE; not owned.
    const void* Data = nullptr;
};

struct RFCStatus {
    int32_t EstatusRegistro = 0;
    std::string RFC;
    std::string SNCF;
    std::string Subcontratacion;
};

struct ExchangeRateResult {
    std::string Moneda;
    double Monto = 0.0;
};

// The three answers are held side by side: the reply's kind chooses which one
// is written, and a reply of an unexpected kind can never overwrite another.
struct RESTServiceResult : ResultHead {
    std::vector<RFCStatus> RFCList;
    ExchangeRateResult ExchangeRate;
    std::string Date;
};

// Status values of ZOZOrived::Status.
enum SignStatus : int32_t {
    SIGN_OK = 0,
    SIGN_CERTIFICATE_UNREADABLE = 1,
    SIGN_KEY_UNREADABLE = 2,  // also a wrong password
    SIGN_KEY_MISMATCH = 3,
    SIGN_DOCUMENT_NOT_WELL_FORMED = 4,
    SIGN_NULL_ARGUMENT = 5,
    SIGN_CRYPTO_ERROR = 6,
};

struct ZOZOrived {
    int32_t Status = SIGN_OK;
    std::string SignedXml;  // UTF-8
    std::string Message;    // a readable reason when Status is not SIGN_OK
};

class CFDI33_API StampingManager {
public:
    // The service operations (these two and GetInformation) block the calling
    // thread until the call has ended. A call makes up to 6 attempts; only code
    // TRANSIENT_HTTP_ERROR (no connection, a time-out, HTTP 404, 408, 503 or
    // 504) starts another, and each such attempt is followed by a 3 s pause,
    // the last one too. An attempt can take up to the HTTP library's time-out
    // of 30 s, so the worst case is about 6 x (30 s + 3 s). There is no way to
    // cancel a call.
    //
    // Threads: the calling thread builds and sends the request and waits; the
    // reply is read, and *result written, on a worker thread of the HTTP
    // library's task pool while the calling thread waits. *result is complete
    // when the call returns. The library keeps no state of its own between
    // calls, so calls from several host threads at once are independent.
    //
    // The result record is written only as the reply is read: a call that ends
    // before a reply is read (a rejected request, HTTP errors) leaves it as the
    // host filled it, and a reply that fails part-way leaves the members read
    // before the failure written. Lists (ErrorMessages, ResponseList, RFCList)
    // are appended to, never cleared. A null result ends the call with
    // INVALID_ARGUMENT before anything else; an empty ServiceUrl with
    // MISSING_SERVICE_URL before anything is sent.
    //
    // The host keeps context, request, *result and, for GetInformation,
    // whatever request.Data points to, alive and unchanged until the call
    // returns.

    // POST to ServiceUrl + "/api/Stamping".
    static StatusCodeInfo StampCFDI(const APIContext& context, const StampingRequest& request,
                                    StampingRequestResult* result);
    // POST to ServiceUrl + "/api/Cancelacion"; otherwise as StampCFDI.
    static StatusCodeInfo CancelCFDI(const APIContext& context, const StampingRequest& request,
                                     StampingRequestResult* result);
};

class CFDI33_API AdditionalResourcesManager {
public:
    // POST to ServiceUrl + "/api/Information"; blocks, retries and writes
    // *result as StampingManager's operations do.
    static StatusCodeInfo GetInformation(const APIContext& context,
                                         const AdditionalResourcesRequest& request,
                                         RESTServiceResult* result);
};

class CFDI33_API CFDCancel33Utility {
public:
    // Builds the cancellation or accept/reject document and signs it through
    // the signing module (libZozOriv), which must be installed beside the
    // library. No network: it runs wholly on the calling thread, keeps no
    // state and may be called from several threads at once. The texts end at
    // their first NUL; the buffers and the uuids array need only live for the
    // call. Every text (signer_text, the uuids, rfc, fecha, motivo,
    // folio_sustitucion, rfc_pac) is UTF-8, not host text: an RFC with an
    // "Ñ" in code page 1252 is refused with SIGN_DOCUMENT_NOT_WELL_FORMED. The
    // outcome is in the returned record's Status.
    static ZOZOrived sign_file(const unsigned char* signer_data_1, uint32_t signer_data_1_size,
                               const unsigned char* signer_data_2, uint32_t signer_data_2_size,
                               const char* signer_text, const char* const* uuids,
                               uint32_t uuid_count, const char* rfc, const char* fecha,
                               DocumentType document_type, const char* motivo,
                               const char* folio_sustitucion, bool accept, const char* rfc_pac);
};

}  // namespace CFDI33

#endif  // CFDI33_CFDI33_H
