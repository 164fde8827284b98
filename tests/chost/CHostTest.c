/* A host written in C against the C interface only: every operation through
 * the sandbox (stamp, cancel, status query, the three kinds of information,
 * signing) and, through a loopback server of scripted replies, the service's
 * error list and the HTTP and reply failures. The same program runs on Linux
 * and, built with mingw, under wine.
 *
 *   CHostTest SANDBOX_URL TOKEN LOOPBACK_URL DOCUMENT CERTIFICATE KEY PASSWORD_FILE
 *
 * The sandbox's clock is fixed an hour after the document's Fecha; the
 * loopback server answers under LOOPBACK_URL/fail (a FAIL with two errors),
 * /status500 (HTTP 500) and /html (a page that is not JSON). */
#include <CFDI33/cfdi33_c.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Every scenario fills a zeroed request struct, makes one call of the interface and then reads the
   result object through its accessors. A failed check is counted and the run goes on, so one run
   shows as many failures as it can, and the counters decide the exit code. The middle scenarios
   form a chain: the UUID and FechaTimbrado of the stamp go into the signing, the signed XML goes
   into the cancellation, and the status query then looks for that cancellation. The results that
   hold those texts must therefore stay alive until the chain is over. */
static int passed = 0;
static int failed = 0;

/* Never stops the program, so the code after a failed check still runs and must cope with a result
   that is not the expected one. */
static void check(int ok, const char* what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (ok) {
        ++passed;
    } else {
        ++failed;
    }
}

/* A null text counts as a mismatch. It is printed as "(null)" because handing NULL to %s is
   undefined in C. */
static void check_text(const char* found, const char* expected, const char* what) {
    int ok = found != NULL && strcmp(found, expected) == 0;
    if (!ok) printf("  found '%s', expected '%s'\n", found != NULL ? found : "(null)", expected);
    check(ok, what);
}

/* Returns a malloc'ed buffer which the caller frees. A terminating zero is added beyond the
   counted size, so the same buffer serves as a C string for texts and as bytes plus size for
   binary files. A missing, unreadable or empty file gives NULL and leaves *size untouched. */
static char* read_file(const char* path, uint32_t* size) {
    FILE* file = fopen(path, "rb");
    char* data = NULL;
    long length = 0;
    if (file == NULL) return NULL;
    /* The length stays 0 when the seek fails and ftell gives -1 on error; either way the read
       below is skipped and data stays NULL. */
    if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
    if (length > 0 && fseek(file, 0, SEEK_SET) == 0) {
        data = malloc((size_t)length + 1);
        if (data != NULL && fread(data, 1, (size_t)length, file) == (size_t)length) {
            data[length] = '\0';
            *size = (uint32_t)length;
        } else {
            /* Reached by a failed allocation as well as by a short read; free(NULL) does nothing,
               so both can share the branch. */
            free(data);
            data = NULL;
        }
    }
    fclose(file);
    return data;
}

/* Keeps the pointer and not a copy of the URL: the caller's text must outlive the context. */
static cfdi33_context context_of(const char* url) {
    cfdi33_context context;
    /* Clearing first leaves null or zero in any field not set below. struct_size then tells the
       library which size of struct the host was compiled with. */
    memset(&context, 0, sizeof context);
    context.struct_size = sizeof context;
    context.service_url = url;
    return context;
}

/* Serves stamping, cancellation and status query alike. The type says what xml holds: a document,
   a signed cancellation or a query string. The token and the text are borrowed, not copied. */
static cfdi33_stamping_request stamping_request(const char* token, int32_t type, const char* xml) {
    cfdi33_stamping_request request;
    memset(&request, 0, sizeof request);
    request.struct_size = sizeof request;
    request.token = token;
    request.rfc = "EKU9003173C9";
    request.producto = "cfdi33";
    request.version_producto = "1";
    request.tipo_producto = "c-host";
    request.document_type = type;
    request.xml_string = xml;
    return request;
}

/* Sets only what all kinds of information share. The caller adds the fields of its kind: rfcs with
   rfc_count, date with moneda, or codigo_postal. */
static cfdi33_information_request information_request(const char* token, int32_t type) {
    cfdi33_information_request request;
    memset(&request, 0, sizeof request);
    request.struct_size = sizeof request;
    request.token = token;
    request.data_type = type;
    return request;
}

/* Only prints, so that a failed run shows the service's own reasons; it touches neither counter. */
static void print_errors(const cfdi33_result* result) {
    uint32_t i;
    for (i = 0; i < cfdi33_result_error_count(result); ++i) {
        printf("  service: %s %s %s\n", cfdi33_result_error_code(result, i),
               cfdi33_result_error_message(result, i), cfdi33_result_error_detail(result, i));
    }
}

/* The requests here are to be refused for their arguments, so no service has to answer at the
   address given. */
static void refused_requests(void) {
    cfdi33_context context = context_of("http://127.0.0.1:9");
    cfdi33_stamping_request request = stamping_request("t", CFDI33_CFDI_4_0, "<x/>");
    cfdi33_result* result = NULL;

    check(cfdi33_interface_version() == CFDI33_C_INTERFACE_VERSION, "interface version 1");
    /* Without a place for the result, the returned code is the only report of the failure. */
    check(cfdi33_stamp_cfdi(&context, &request, NULL) == CFDI33_INVALID_ARGUMENT,
          "no result pointer: INVALID_ARGUMENT");

    /* A refused call still hands out a result when it was given a place for one, and the host has
       to free it as after a success. */
    check(cfdi33_stamp_cfdi(&context, NULL, &result) == CFDI33_INVALID_ARGUMENT && result != NULL &&
              cfdi33_result_status_code(result) == CFDI33_INVALID_ARGUMENT &&
              strlen(cfdi33_result_status_message(result)) > 0,
          "null request: INVALID_ARGUMENT, with a message in the result");
    cfdi33_result_free(result);

    /* A host built against a header older than the first version. */
    context.struct_size = sizeof context - 1;
    /* The freed pointer is cleared before each new call; otherwise a call that left it unset would
       have the checks read freed memory. */
    result = NULL;
    check(cfdi33_cancel_cfdi(&context, &request, &result) == CFDI33_INVALID_ARGUMENT,
          "context struct_size too small: INVALID_ARGUMENT");
    cfdi33_result_free(result);

    /* Building the context anew also restores the right struct_size, which leaves the empty URL as
       the only thing wrong. */
    context = context_of("");
    result = NULL;
    check(cfdi33_stamp_cfdi(&context, &request, &result) == CFDI33_MISSING_SERVICE_URL &&
              cfdi33_result_type(result) == CFDI33_RESULT_WARNING &&
              cfdi33_result_error_count(result) == 0,
          "empty service URL: MISSING_SERVICE_URL, nothing written");
    cfdi33_result_free(result);

    /* The accessors of a null object. */
    check(cfdi33_result_status_code(NULL) == 0 && strcmp(cfdi33_result_stamp_uuid(NULL), "") == 0 &&
              cfdi33_result_rfc_count(NULL) == 0 && strcmp(cfdi33_result_signed_xml(NULL), "") == 0,
          "a null result reads as empty");
    /* No check follows: the call passes by not crashing. */
    cfdi33_result_free(NULL);
}

/* Stamps the document and returns the result (the host frees it). */
static cfdi33_result* stamp(const char* url, const char* token, const char* document) {
    cfdi33_context context = context_of(url);
    cfdi33_stamping_request request = stamping_request(token, CFDI33_CFDI_4_0, document);
    cfdi33_result* result = NULL;
    int32_t code = cfdi33_stamp_cfdi(&context, &request, &result);

    /* Status and service errors are printed ahead of the checks, so the reason for a failure
       stands just above the first failed line. */
    printf("  stamp: %d %s\n", code, cfdi33_result_status_message(result));
    print_errors(result);
    check(code == CFDI33_OK && cfdi33_result_status_code(result) == CFDI33_OK, "stamp: status 0");
    check(cfdi33_result_type(result) == CFDI33_RESULT_SUCCESS &&
              cfdi33_result_response_kind(result) == CFDI33_TFD_1_1,
          "stamp: SUCCESS, a TFD 1.1");
    check_text(cfdi33_result_stamp_version(result), "1.1", "stamp: Version");
    /* A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters. */
    check(strlen(cfdi33_result_stamp_uuid(result)) == 36, "stamp: a UUID");
    /* 19 characters is the length of a time without zone, such as 2024-07-01T10:00:00. main passes
       this text on as the fecha of the signing. */
    check(strlen(cfdi33_result_stamp_fecha_timbrado(result)) == 19, "stamp: FechaTimbrado");
    check_text(cfdi33_result_stamp_rfc_prov_certif(result), "SBX010101AB1", "stamp: RfcProvCertif");
    /* The seals are compared with a minimum length only; their content is not verified here. */
    check(strlen(cfdi33_result_stamp_sello_cfd(result)) > 100 &&
              strlen(cfdi33_result_stamp_sello_sat(result)) > 100,
          "stamp: SelloCFD and SelloSAT");
    check(strlen(cfdi33_result_stamp_no_certificado_sat(result)) == 20, "stamp: NoCertificadoSAT");
    check_text(cfdi33_result_stamp_leyenda(result), "", "stamp: no Leyenda");
    check_text(cfdi33_result_informacion_saldo(result), "999", "stamp: InformacionSaldo");
    /* The stamp is read into its fields, not into the list of documents. */
    check(cfdi33_result_response_count(result) == 0, "stamp: no response documents");
    /* The list is empty, so index 0 is already past its end. */
    check_text(cfdi33_result_response_value(result, 0), "", "stamp: past the list reads as empty");
    check_text(cfdi33_result_rfc_rfc(result, 0), "", "stamp: no field of an information result");
    return result;
}

/* The service answered, so the call itself returns OK and the refusal shows only in the result
   type and the error list. A host that looks at the code alone would take this for a success. */
static void unknown_token(const char* url, const char* document) {
    cfdi33_context context = context_of(url);
    cfdi33_stamping_request request = stamping_request("nope", CFDI33_CFDI_4_0, document);
    cfdi33_result* result = NULL;
    check(cfdi33_stamp_cfdi(&context, &request, &result) == CFDI33_OK &&
              cfdi33_result_type(result) == CFDI33_RESULT_FAIL &&
              cfdi33_result_error_count(result) == 1 &&
              strcmp(cfdi33_result_error_code(result, 0), "SBX001") == 0,
          "unknown token: FAIL with the service's SBX001");
    cfdi33_result_free(result);
}

/* Signs a cancellation of the UUID; returns the result (the host frees it). */
static cfdi33_result* sign(const char* rfc, const char* uuid, const char* fecha,
                           const char* certificate, uint32_t certificate_size, const char* key,
                           uint32_t key_size, const char* password) {
    /* The request points to this local array, which is enough because it is used only during the
       call below. */
    const char* uuids[1];
    cfdi33_sign_request request;
    cfdi33_result* result = NULL;
    int32_t status;
    uuids[0] = uuid;
    memset(&request, 0, sizeof request);
    request.struct_size = sizeof request;
    /* Certificate and key are binary and may contain zero bytes, hence the explicit sizes. The
       password goes without a size and relies on the zero that read_file appends. */
    request.signer_data_1 = (const unsigned char*)certificate;
    request.signer_data_1_size = certificate_size;
    request.signer_data_2 = (const unsigned char*)key;
    request.signer_data_2_size = key_size;
    request.signer_text = password;
    request.uuids = uuids;
    request.uuid_count = 1;
    request.rfc = rfc;
    request.fecha = fecha;
    request.document_type = CFDI33_CFDI_CANCELACION;
    request.motivo = "02";
    request.folio_sustitucion = "";
    request.accept = 0;
    request.rfc_pac = "";
    status = cfdi33_sign_file(&request, &result);
    /* The status is printed and not checked, because the callers expect different ones:
       signing_errors wants refusals, main wants CFDI33_SIGN_OK. */
    printf("  sign: %d %s\n", status, cfdi33_result_status_message(result));
    return result;
}

/* Each request is wrong in one respect and otherwise uses the real certificate, key and password,
   so that the status points to that one cause. */
static void signing_errors(const char* certificate, uint32_t certificate_size, const char* key,
                           uint32_t key_size, const char* password) {
    const char* uuid = "6F35D3B5-3651-5370-BC2C-14CDBE384CD7";
    /* 17 is the length of "not a certificate" without its terminating zero. */
    cfdi33_result* result = sign("EKU9003173C9", uuid, "2024-07-01T10:00:00", "not a certificate",
                                 17, key, key_size, password);
    check(cfdi33_result_status_code(result) == CFDI33_SIGN_CERTIFICATE_UNREADABLE &&
              strlen(cfdi33_result_status_message(result)) > 0 &&
              strcmp(cfdi33_result_signed_xml(result), "") == 0,
          "sign: an unreadable certificate, with a reason and no document");
    cfdi33_result_free(result);
    result = NULL;
    check(cfdi33_sign_file(NULL, &result) == CFDI33_SIGN_NULL_ARGUMENT &&
              cfdi33_result_status_code(result) == CFDI33_SIGN_NULL_ARGUMENT,
          "sign: a null request");
    cfdi33_result_free(result);

    /* Signing texts are UTF-8 whatever the locale: an "N with tilde" in
     * Latin-1 / code page 1252 is no UTF-8. */
    result = sign(
        "\xD1"
        "AN7008173R5",
        uuid, "2024-07-01T10:00:00", certificate, certificate_size, key, key_size, password);
    check(cfdi33_result_status_code(result) == CFDI33_SIGN_DOCUMENT_NOT_WELL_FORMED,
          "sign: an RFC that is not UTF-8 is refused");
    cfdi33_result_free(result);
}

/* The order is fixed: the query expects "En proceso", which the cancellation before it brings
   about. The uuid must be the one inside signed_xml, since the acknowledgement is searched for it. */
static void cancel_and_query(const char* url, const char* token, const char* uuid,
                             const char* signed_xml) {
    cfdi33_context context = context_of(url);
    cfdi33_stamping_request request = stamping_request(token, CFDI33_CFDI_CANCELACION, signed_xml);
    cfdi33_result* result = NULL;
    char query[160];
    char expected[80];

    check(cfdi33_cancel_cfdi(&context, &request, &result) == CFDI33_OK &&
              cfdi33_result_type(result) == CFDI33_RESULT_SUCCESS &&
              cfdi33_result_response_kind(result) == CFDI33_ACUSE_CANCELACION &&
              cfdi33_result_response_count(result) == 1,
          "cancel: one acknowledgement");
    print_errors(result);
    /* With a UUID of 36 characters the text takes 6 + 36 + 7 characters and a zero, 50 of the 80
       bytes. */
    snprintf(expected, sizeof expected, "<UUID>%s</UUID>", uuid);
    check(strstr(cfdi33_result_response_value(result, 0), expected) != NULL &&
              strstr(cfdi33_result_response_value(result, 0), "<EstatusUUID>201</EstatusUUID>") !=
                  NULL,
          "cancel: the sandbox accepted the signed request (EstatusUUID 201)");
    cfdi33_result_free(result);

    /* The text of this request is a query string and not XML. Its 48 fixed characters, the 36 of
       the UUID and a zero make 85 of the 160 bytes. */
    snprintf(query, sizeof query, "?re=EKU9003173C9&rr=COSC8001137NA&tt=3248.00&id=%s", uuid);
    request = stamping_request(token, CFDI33_CFDI_3_3_CANCELACION_CONSULTA_CFDI, query);
    result = NULL;
    /* The query goes through the same function as the cancellation; the document type in the
       request tells the two apart. */
    check(cfdi33_cancel_cfdi(&context, &request, &result) == CFDI33_OK &&
              cfdi33_result_response_kind(result) == CFDI33_CANCELACION_CONSULTA_CFDI_RESULT &&
              strstr(cfdi33_result_response_value(result, 0), "En proceso") != NULL,
          "status query: the cancellation is in progress");
    cfdi33_result_free(result);
}

/* Each of the three kinds gets a fresh request, so that no field of the previous kind is left in
   it. */
static void information(const char* url, const char* token) {
    cfdi33_context context = context_of(url);
    const char* rfcs[2] = {"EKU9003173C9", "LAN7008173R5"};
    cfdi33_information_request request = information_request(token, CFDI33_DATA_RFC);
    cfdi33_result* result = NULL;

    request.rfcs = rfcs;
    request.rfc_count = 2;
    check(cfdi33_get_information(&context, &request, &result) == CFDI33_OK &&
              cfdi33_result_rfc_count(result) == 2,
          "information: two RFCs");
    check_text(cfdi33_result_rfc_rfc(result, 0), "EKU9003173C9", "information: first RFC");
    /* Index 2 is one past the two RFCs; the accessor is expected to give 0 there and not to read
       outside the list. */
    check(cfdi33_result_rfc_estatus_registro(result, 0) == 1 &&
              cfdi33_result_rfc_estatus_registro(result, 1) == 2 &&
              cfdi33_result_rfc_estatus_registro(result, 2) == 0,
          "information: EstatusRegistro of each, 0 past the list");
    check(strlen(cfdi33_result_rfc_sncf(result, 1)) > 0 &&
              strlen(cfdi33_result_rfc_subcontratacion(result, 1)) > 0,
          "information: SNCF and Subcontratacion");
    check_text(cfdi33_result_stamp_uuid(result), "", "information: no field of a stamp");
    cfdi33_result_free(result);

    request = information_request(token, CFDI33_DATA_EXCHANGE_RATE);
    request.date = "2024-03-05";
    request.moneda = "USD";
    result = NULL;
    /* The rate is a floating-point number, so it is accepted within 0.0001 of 16.9220 instead of
       being compared for equality. */
    check(cfdi33_get_information(&context, &request, &result) == CFDI33_OK &&
              cfdi33_result_exchange_rate_monto(result) > 16.9219 &&
              cfdi33_result_exchange_rate_monto(result) < 16.9221,
          "information: the USD rate of 2024-03-05");
    check_text(cfdi33_result_exchange_rate_moneda(result), "USD", "information: Moneda");
    cfdi33_result_free(result);

    /* Tijuana keeps daylight time in June: UTC-07:00. */
    request = information_request(token, CFDI33_DATA_DATE);
    request.codigo_postal = "22000";
    result = NULL;
    check(cfdi33_get_information(&context, &request, &result) == CFDI33_OK,
          "information: the date at a postal code");
    /* The comparison is exact to the second, which works only because the sandbox's clock stands
       still. As that clock follows the document's Fecha, another DOCUMENT would need another time
       here. */
    check_text(cfdi33_result_date(result), "2023-06-18T19:20:21", "information: Tijuana's time");
    cfdi33_result_free(result);

    request = information_request(token, 99);
    result = NULL;
    check(cfdi33_get_information(&context, &request, &result) == CFDI33_INVALID_DATA_TYPE,
          "information: an unknown data type is refused");
    cfdi33_result_free(result);
}

/* One url buffer serves all three cases. The context only points to it, so it is rewritten after
   the previous call has returned, and the context is then built again. */
static void loopback_failures(const char* loopback_url, const char* document) {
    char url[256];
    cfdi33_context context;
    cfdi33_stamping_request request = stamping_request("t", CFDI33_CFDI_4_0, document);
    cfdi33_result* result = NULL;

    snprintf(url, sizeof url, "%s/fail", loopback_url);
    context = context_of(url);
    /* A FAIL reply is a well-formed answer, so the code is OK; the two cases further down, with no
       usable reply, are reported through the code itself. */
    check(cfdi33_stamp_cfdi(&context, &request, &result) == CFDI33_OK &&
              cfdi33_result_type(result) == CFDI33_RESULT_FAIL &&
              cfdi33_result_error_count(result) == 2,
          "loopback: FAIL with two errors");
    check_text(cfdi33_result_error_code(result, 1), "E2", "loopback: second error's Code");
    check_text(cfdi33_result_error_message(result, 1), "segundo", "loopback: its Message");
    check_text(cfdi33_result_error_detail(result, 1), "detalle 2", "loopback: its Detail");
    /* The valid indexes are 0 and 1, so 2 is the first one outside. */
    check_text(cfdi33_result_error_code(result, 2), "", "loopback: past the list reads as empty");
    check_text(cfdi33_result_informacion_saldo(result), "5", "loopback: InformacionSaldo");
    check_text(cfdi33_result_informacion_adicional(result), "adicional",
               "loopback: InformacionAdicional");
    cfdi33_result_free(result);

    snprintf(url, sizeof url, "%s/status500", loopback_url);
    context = context_of(url);
    result = NULL;
    check(cfdi33_stamp_cfdi(&context, &request, &result) == CFDI33_HTTP_ERROR &&
              strstr(cfdi33_result_status_message(result), "500") != NULL,
          "loopback: HTTP 500 gives HTTP_ERROR naming the status");
    cfdi33_result_free(result);

    snprintf(url, sizeof url, "%s/html", loopback_url);
    context = context_of(url);
    result = NULL;
    check(cfdi33_stamp_cfdi(&context, &request, &result) == CFDI33_NOT_JSON_REPLY,
          "loopback: an HTML page gives NOT_JSON_REPLY");
    cfdi33_result_free(result);
}

/* Exits with 2 when the arguments or input files are unusable, 1 when a check failed and 0 when
   all passed. The count of 8 is the program name and seven arguments. */
int main(int argc, char** argv) {
    uint32_t document_size = 0, certificate_size = 0, key_size = 0, password_size = 0;
    char *document, *certificate, *key, *password;
    cfdi33_result* stamped;
    cfdi33_result* signed_request;

    if (argc != 8) {
        fprintf(stderr,
                "usage: %s SANDBOX_URL TOKEN LOOPBACK_URL DOCUMENT CERTIFICATE KEY "
                "PASSWORD_FILE\n",
                argv[0]);
        return 2;
    }
    document = read_file(argv[4], &document_size);
    certificate = read_file(argv[5], &certificate_size);
    key = read_file(argv[6], &key_size);
    /* The file is taken whole: a line break at its end would become part of the password. */
    password = read_file(argv[7], &password_size);
    if (document == NULL || certificate == NULL || key == NULL || password == NULL) {
        fprintf(stderr, "an input file is missing or empty\n");
        return 2;
    }

    refused_requests();
    stamped = stamp(argv[1], argv[2], document);
    unknown_token(argv[1], document);
    signing_errors(certificate, certificate_size, key, key_size, password);
    /* Uses the UUID and time of the stamp just obtained. When the stamping failed, look there
       first, as the failures from here on may only be its consequence. */
    signed_request = sign("EKU9003173C9", cfdi33_result_stamp_uuid(stamped),
                          cfdi33_result_stamp_fecha_timbrado(stamped), certificate,
                          certificate_size, key, key_size, password);
    check(cfdi33_result_status_code(signed_request) == CFDI33_SIGN_OK &&
              strstr(cfdi33_result_signed_xml(signed_request), "SignatureValue") != NULL,
          "sign: a signed cancellation");
    /* Both texts are read from the two results, so these are freed only after the call. */
    cancel_and_query(argv[1], argv[2], cfdi33_result_stamp_uuid(stamped),
                     cfdi33_result_signed_xml(signed_request));
    cfdi33_result_free(signed_request);
    cfdi33_result_free(stamped);
    information(argv[1], argv[2]);
    loopback_failures(argv[3], document);

    free(document);
    free(certificate);
    free(key);
    free(password);
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
