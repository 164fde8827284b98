// The error records the sandbox puts into a "FAIL" reply, and the exception
// that carries one from deep inside a service up to the router.
#ifndef CFDI33_TOOLS_SANDBOX_SERVICEERROR_H
#define CFDI33_TOOLS_SANDBOX_SERVICEERROR_H

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cfdi33::sandbox {

struct ErrorRecord {
    std::string code;
    std::string message;
    std::optional<std::string> detail;  // sent as null when absent
};

// The sandbox's own error codes; each is listed in the README.
namespace error_code {
inline constexpr const char* kUnknownToken = "SBX001";
inline constexpr const char* kMalformedRequest = "SBX002";
inline constexpr const char* kWrongPath = "SBX003";
inline constexpr const char* kNoBalance = "SBX004";
inline constexpr const char* kRequestTooLarge = "SBX005";
inline constexpr const char* kTooManyInvalidTokens = "SBX006";
inline constexpr const char* kLargeBodiesBusy = "SBX007";
inline constexpr const char* kDocumentNotXml = "SBX101";
inline constexpr const char* kDocumentTypeMismatch = "SBX102";
inline constexpr const char* kSealMissing = "SBX103";
inline constexpr const char* kCertificateInvalid = "SBX104";
inline constexpr const char* kCertificateNumberMismatch = "SBX105";
inline constexpr const char* kAlreadyStamped = "SBX106";
inline constexpr const char* kIssuerMismatch = "SBX107";
inline constexpr const char* kDocumentIncomplete = "SBX108";
inline constexpr const char* kSignedDocumentNotXml = "SBX201";
inline constexpr const char* kSignedDocumentTypeMismatch = "SBX202";
inline constexpr const char* kSignatureMissing = "SBX203";
inline constexpr const char* kSignatureInvalid = "SBX204";
inline constexpr const char* kSignerNotRequester = "SBX205";
inline constexpr const char* kSignedDocumentIncomplete = "SBX206";
inline constexpr const char* kStatusQueryMalformed = "SBX207";
inline constexpr const char* kPendingQueryMalformed = "SBX208";
inline constexpr const char* kUnknownDataType = "SBX301";
inline constexpr const char* kEmptyRfcList = "SBX302";
inline constexpr const char* kNoExchangeRate = "SBX303";
inline constexpr const char* kMalformedDate = "SBX304";
inline constexpr const char* kUnknownPostalCode = "SBX305";
inline constexpr const char* kTooManyRfcs = "SBX306";
inline constexpr const char* kInternal = "SBX900";
}  // namespace error_code

class RequestRejected : public std::runtime_error {
public:
    RequestRejected(std::string code, std::string message,
                    std::optional<std::string> detail = std::nullopt)
        : std::runtime_error(message),
          records_{{std::move(code), std::move(message), std::move(detail)}} {}
    // Every reason at once, the first first, as a service answers a document
    // that breaks several rules. `records` is not empty.
    explicit RequestRejected(std::vector<ErrorRecord> records)
        : std::runtime_error(records.front().message), records_(std::move(records)) {}

    const ErrorRecord& Record() const { return records_.front(); }
    const std::vector<ErrorRecord>& Records() const { return records_; }

private:
    std::vector<ErrorRecord> records_;
};

}  // namespace cfdi33::sandbox

#endif
