/* C interface of libcfdi33, beside the C++ one of CFDI33.h: plain C with
 * fixed-size integers and no C++ types, for hosts built with another compiler
 * or written in another language (a C compiler, Delphi, VB, .NET P/Invoke,
 * Python ctypes). It calls the same four operations and behaves as they do:
 * the same attempts, time-outs, status codes and messages.
 *
 * Requests: structs of const char* texts the host fills and owns for the
 * duration of a call. Every struct begins with struct_size, which the host
 * sets to sizeof the struct it was built with; the library refuses a size
 * smaller than that of this interface's first version and reads only the
 * members it knows, so later versions can append members. A NULL text is
 * taken as "".
 *
 * Host text: every text of a request and of a result is in the same encoding
 * as in the C++ interface, the calling thread's locale encoding (POSIX: the
 * codeset of the thread's locale; Windows: the ANSI code page of the thread
 * locale, CP_THREAD_ACP), ending at its first NUL. The exceptions are UTF-8:
 * the document text of a stamping request (xml_string), the signed document
 * a signing returns, and, as in the C++ sign_file, every text of a signing
 * request. On Windows a host with an activeCodePage UTF-8 manifest does NOT
 * get UTF-8 conversion: CP_THREAD_ACP follows the thread locale (1252 for a
 * Spanish or English one), not the process code page, so such a host passes
 * plain ASCII only, or sets a thread locale whose ANSI code page covers its
 * text, or converts its text to that code page itself.
 *
 * Results: each operation writes a result object the library allocates into
 * *result, whatever the outcome (NULL only when even that allocation failed
 * or result itself is NULL), and the host releases it with cfdi33_result_free.
 * Its fields are read with the accessors below; every text accessor returns a
 * NUL-terminated text that stays valid until the object is freed, and never
 * NULL: "" for a NULL object, a field of another operation's result, or an
 * index out of range (the counts bound the lists).
 *
 * Every call returns a status and lets no exception out. The service calls
 * block the calling thread as the C++ ones do; calls from several threads at
 * once are independent, and a result object may be read from any thread. */
#ifndef CFDI33_CFDI33_C_H
#define CFDI33_CFDI33_C_H

#include <stdint.h>

/* __stdcall on 32-bit Windows, as Delphi, VB and .NET expect of a Windows
 * DLL; the one calling convention of the platform everywhere else. */
#if defined(_WIN32) && !defined(_WIN64)
#define CFDI33_CALL __stdcall
#else
#define CFDI33_CALL
#endif

#if defined(_WIN32) && defined(CFDI33_BUILDING_LIBRARY)
#define CFDI33_C_API __declspec(dllexport)
#elif defined(_WIN32)
#define CFDI33_C_API __declspec(dllimport)
#else
#define CFDI33_C_API __attribute__((visibility("default")))
#endif

/* The version of this interface; cfdi33_interface_version gives the
 * library's, which may be newer than the header a host was built with. */
#define CFDI33_C_INTERFACE_VERSION 1

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes of the service operations (CFDI33::StatusCode). */
enum {
    CFDI33_OK = 0,
    CFDI33_EXCHANGE_ERROR = 1,
    CFDI33_NOT_RUN = 2,
    CFDI33_JSON_ERROR = 3,
    CFDI33_UNEXPECTED_RESULT_TYPE = 5,
    CFDI33_NOT_JSON_REPLY = 6,
    CFDI33_STAMP_XML_ERROR = 7,
    CFDI33_REPLY_FORMAT_ERROR = 8,
    CFDI33_INVALID_DOCUMENT_TYPE = 9,
    CFDI33_ACKNOWLEDGEMENT_XML_ERROR = 11,
    CFDI33_UNSUPPORTED_RESPONSE_TYPE = 12,
    CFDI33_TRANSIENT_HTTP_ERROR = 13,
    CFDI33_HTTP_ERROR = 14,
    CFDI33_INVALID_ARGUMENT = 15,
    CFDI33_MISSING_SERVICE_URL = 16,
    CFDI33_UTF8_CONVERSION_ERROR = 17,
    CFDI33_INVALID_DATA_TYPE = 18
};

/* Result types (CFDI33::ServiceResultType). */
enum {
    CFDI33_RESULT_WARNING = 0,
    CFDI33_RESULT_CAPTCHA = 1,
    CFDI33_RESULT_SUCCESS = 2,
    CFDI33_RESULT_FAIL = 3,
    CFDI33_RESULT_NO_FOUND = 4
};

/* Document types (CFDI33::DocumentType). */
enum {
    CFDI33_CFDI_3_3 = 0,
    CFDI33_CFDI_RETENCIONES_1_0 = 1,
    CFDI33_CFDI_3_3_CANCELACION = 2,
    CFDI33_CFDI_3_3_CANCELACION_CONSULTA_CFDI = 3,
    CFDI33_CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES = 4,
    CFDI33_CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA = 5,
    CFDI33_CFDI_4_0 = 6,
    CFDI33_CFDI_CANCELACION = 7
};

/* Kinds of a stamping or cancellation answer (CFDI33::StampResponseKind). */
enum {
    CFDI33_ACUSE_CANCELACION = 1,
    CFDI33_CANCELACION_CONSULTA_CFDI_RESULT = 2,
    CFDI33_OBTENER_PETICIONES_PENDIENTES_RESULT = 3,
    CFDI33_PROCESAR_RESPUESTA_RESULT = 4,
    CFDI33_TFD_1_0 = 6,
    CFDI33_TFD_1_1 = 7
};

/* What an information request asks (CFDI33::AdditionalResourcesDataType). */
enum { CFDI33_DATA_RFC = 1, CFDI33_DATA_EXCHANGE_RATE = 2, CFDI33_DATA_DATE = 3 };

/* Outcomes of a signing (CFDI33::SignStatus). */
enum {
    CFDI33_SIGN_OK = 0,
    CFDI33_SIGN_CERTIFICATE_UNREADABLE = 1,
    CFDI33_SIGN_KEY_UNREADABLE = 2,
    CFDI33_SIGN_KEY_MISMATCH = 3,
    CFDI33_SIGN_DOCUMENT_NOT_WELL_FORMED = 4,
    CFDI33_SIGN_NULL_ARGUMENT = 5,
    CFDI33_SIGN_CRYPTO_ERROR = 6
};

/* CFDI33::APIContext. */
typedef struct cfdi33_context {
    uint32_t struct_size;
    const char* service_url;
    int32_t reserved;
    const char* proxy_host;
    const char* proxy_user;
    const char* proxy_password;
    int32_t proxy_port;
} cfdi33_context;

/* CFDI33::StampingRequest. */
typedef struct cfdi33_stamping_request {
    uint32_t struct_size;
    const char* token;
    const char* version;
    const char* rfc;
    const char* producto;
    const char* version_producto;
    const char* tipo_producto;
    int32_t document_type;
    const char* xml_string; /* UTF-8 */
} cfdi33_stamping_request;

/* CFDI33::AdditionalResourcesRequest; its data are the members for
 * data_type: rfcs and rfc_count for CFDI33_DATA_RFC, date and moneda for
 * CFDI33_DATA_EXCHANGE_RATE, codigo_postal for CFDI33_DATA_DATE. */
typedef struct cfdi33_information_request {
    uint32_t struct_size;
    const char* token;
    const char* version;
    const char* rfc;
    const char* producto;
    const char* version_producto;
    const char* tipo_producto;
    int32_t data_type;
    const char* service_version;
    const char* const* rfcs;
    uint32_t rfc_count;
    const char* date;
    const char* moneda;
    const char* codigo_postal;
} cfdi33_information_request;

/* The arguments of CFDI33::CFDCancel33Utility::sign_file; texts in UTF-8.
 * signer_data_1 is the certificate, signer_data_2 the private key and
 * signer_text its password. accept is 0 or 1. */
typedef struct cfdi33_sign_request {
    uint32_t struct_size;
    const unsigned char* signer_data_1;
    uint32_t signer_data_1_size;
    const unsigned char* signer_data_2;
    uint32_t signer_data_2_size;
    const char* signer_text;
    const char* const* uuids;
    uint32_t uuid_count;
    const char* rfc;
    const char* fecha;
    int32_t document_type;
    const char* motivo;
    const char* folio_sustitucion;
    int32_t accept;
    const char* rfc_pac;
} cfdi33_sign_request;

/* The opaque result object. */
typedef struct cfdi33_result cfdi33_result;

CFDI33_C_API int32_t CFDI33_CALL cfdi33_interface_version(void);

/* The operations. The three service calls return the call's status code
 * (CFDI33_OK, ...); a NULL context or request, or a struct_size that is too
 * small, gives CFDI33_INVALID_ARGUMENT. cfdi33_sign_file returns the signing
 * status (CFDI33_SIGN_OK, ...), CFDI33_SIGN_NULL_ARGUMENT for such a request.
 * Out of memory gives CFDI33_EXCHANGE_ERROR (CFDI33_SIGN_CRYPTO_ERROR for
 * signing), and *result may then be NULL. */
CFDI33_C_API int32_t CFDI33_CALL cfdi33_stamp_cfdi(const cfdi33_context* context,
                                                   const cfdi33_stamping_request* request,
                                                   cfdi33_result** result);
CFDI33_C_API int32_t CFDI33_CALL cfdi33_cancel_cfdi(const cfdi33_context* context,
                                                    const cfdi33_stamping_request* request,
                                                    cfdi33_result** result);
CFDI33_C_API int32_t CFDI33_CALL cfdi33_get_information(const cfdi33_context* context,
                                                        const cfdi33_information_request* request,
                                                        cfdi33_result** result);
CFDI33_C_API int32_t CFDI33_CALL cfdi33_sign_file(const cfdi33_sign_request* request,
                                                  cfdi33_result** result);

/* Releases a result object and all its texts; NULL is accepted. */
CFDI33_C_API void CFDI33_CALL cfdi33_result_free(cfdi33_result* result);

/* Every result: the status the operation returned and its message (for a
 * signing, the signing status and its reason). */
CFDI33_C_API int32_t CFDI33_CALL cfdi33_result_status_code(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_status_message(const cfdi33_result* result);

/* Service results (stamping, cancellation, information): ResultType and
 * the ErrorMessages list. */
CFDI33_C_API int32_t CFDI33_CALL cfdi33_result_type(const cfdi33_result* result);
CFDI33_C_API uint32_t CFDI33_CALL cfdi33_result_error_count(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_error_code(const cfdi33_result* result,
                                                              uint32_t index);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_error_message(const cfdi33_result* result,
                                                                 uint32_t index);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_error_detail(const cfdi33_result* result,
                                                                uint32_t index);

/* Stamping and cancellation results (CFDI33::StampingRequestResult). */
CFDI33_C_API int32_t CFDI33_CALL cfdi33_result_response_kind(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_stamp_version(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_stamp_uuid(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL
cfdi33_result_stamp_fecha_timbrado(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL
cfdi33_result_stamp_rfc_prov_certif(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_stamp_sello_cfd(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL
cfdi33_result_stamp_no_certificado_sat(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_stamp_sello_sat(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_stamp_leyenda(const cfdi33_result* result);
CFDI33_C_API uint32_t CFDI33_CALL cfdi33_result_response_count(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_response_type(const cfdi33_result* result,
                                                                 uint32_t index);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_response_value(const cfdi33_result* result,
                                                                  uint32_t index);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_informacion_saldo(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL
cfdi33_result_informacion_adicional(const cfdi33_result* result);

/* Information results (CFDI33::RESTServiceResult). */
CFDI33_C_API uint32_t CFDI33_CALL cfdi33_result_rfc_count(const cfdi33_result* result);
CFDI33_C_API int32_t CFDI33_CALL cfdi33_result_rfc_estatus_registro(const cfdi33_result* result,
                                                                    uint32_t index);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_rfc_rfc(const cfdi33_result* result,
                                                           uint32_t index);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_rfc_sncf(const cfdi33_result* result,
                                                            uint32_t index);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_rfc_subcontratacion(const cfdi33_result* result,
                                                                       uint32_t index);
CFDI33_C_API const char* CFDI33_CALL
cfdi33_result_exchange_rate_moneda(const cfdi33_result* result);
CFDI33_C_API double CFDI33_CALL cfdi33_result_exchange_rate_monto(const cfdi33_result* result);
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_date(const cfdi33_result* result);

/* Signing results (CFDI33::ZOZOrived): the signed document, UTF-8. */
CFDI33_C_API const char* CFDI33_CALL cfdi33_result_signed_xml(const cfdi33_result* result);

#ifdef __cplusplus
}
#endif

#endif /* CFDI33_CFDI33_C_H */
