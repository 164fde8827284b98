// The symbolic name of each status code the library returns ("HTTP_ERROR"),
// the one table the tool's output and the test messages both read.
#ifndef CFDI33_TOOLS_COMMON_STATUSCODENAMES_H
#define CFDI33_TOOLS_COMMON_STATUSCODENAMES_H

#include <CFDI33/CFDI33.h>

#include <cstdint>

namespace cfdi33::tools {

// nullptr for a value that is no status code; each caller says so its own way.
inline const char* KnownStatusCodeName(int32_t code) {
    switch (code) {
        case CFDI33::OK: return "OK";
        case CFDI33::EXCHANGE_ERROR: return "EXCHANGE_ERROR";
        case CFDI33::NOT_RUN: return "NOT_RUN";
        case CFDI33::JSON_ERROR: return "JSON_ERROR";
        case CFDI33::UNEXPECTED_RESULT_TYPE: return "UNEXPECTED_RESULT_TYPE";
        case CFDI33::NOT_JSON_REPLY: return "NOT_JSON_REPLY";
        case CFDI33::STAMP_XML_ERROR: return "STAMP_XML_ERROR";
        case CFDI33::REPLY_FORMAT_ERROR: return "REPLY_FORMAT_ERROR";
        case CFDI33::INVALID_DOCUMENT_TYPE: return "INVALID_DOCUMENT_TYPE";
        case CFDI33::ACKNOWLEDGEMENT_XML_ERROR: return "ACKNOWLEDGEMENT_XML_ERROR";
        case CFDI33::UNSUPPORTED_RESPONSE_TYPE: return "UNSUPPORTED_RESPONSE_TYPE";
        case CFDI33::TRANSIENT_HTTP_ERROR: return "TRANSIENT_HTTP_ERROR";
        case CFDI33::HTTP_ERROR: return "HTTP_ERROR";
        case CFDI33::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case CFDI33::MISSING_SERVICE_URL: return "MISSING_SERVICE_URL";
        case CFDI33::UTF8_CONVERSION_ERROR: return "UTF8_CONVERSION_ERROR";
        case CFDI33::INVALID_DATA_TYPE: return "INVALID_DATA_TYPE";
        default: return nullptr;
    }
}

}  // namespace cfdi33::tools

#endif
