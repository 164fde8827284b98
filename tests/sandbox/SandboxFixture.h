// An in-process sandbox on 127.0.0.1 with one known token, and builders for
// the request bodies the library sends.
#ifndef CFDI33_TESTS_SANDBOX_SANDBOXFIXTURE_H
#define CFDI33_TESTS_SANDBOX_SANDBOXFIXTURE_H

#include "sandbox/Sandbox.h"
#include "tests/sandbox/JsonResult.h"

#include <cpprest/json.h>

#include <memory>
#include <string>

namespace cfdi33::testing {

inline constexpr const char* kToken = "sandbox-test-token";

// 2024-07-01 18:00:00 UTC: central Mexico 12:00, Tijuana (daylight time) 11:00.
inline constexpr const char* kFixedNow = "2024-07-01T18:00:00Z";
// An hour before kFixedNow in central Mexico time: the Fecha of the samples.
inline constexpr const char* kFechaInWindow = "2024-07-01T11:00:00";

sandbox::SandboxOptions TestOptions();

class RunningSandbox {
public:
    explicit RunningSandbox(const sandbox::SandboxOptions& options = TestOptions());

    HttpResult Post(const std::string& path, const web::json::value& body,
                    const std::string& ca_file = "") const;
    HttpResult PostRaw(const std::string& path, const std::string& body) const;
    const std::string& BaseUrl() const { return base_url_; }
    sandbox::Sandbox& Instance() { return *sandbox_; }

private:
    std::unique_ptr<sandbox::Sandbox> sandbox_;
    std::string base_url_;
};

web::json::value DocumentBody(const std::string& document_type, const std::string& xml,
                              const std::string& token = kToken);
web::json::value InformationBody(const std::string& data_type, const web::json::value& body,
                                 const std::string& token = kToken);

// The CFDI 4.0 sample, with another receiver and folio when asked (each
// folio gives a distinct document), dated kFechaInWindow, sealed again with
// its issuer's test CSD. The receiver CACX7605101P8 gets its name and postal
// code of the sandbox's registry, XAXX010101000 the regime and use of the
// generic RFC.
std::string SampleCfdi40(const std::string& receiver_rfc = "COSC8001137NA",
                         const std::string& folio = "0000123456");

// The document sealed with EKU9003173C9's test CSD.
std::string SealWithIssuerCsd(const std::string& xml);

// The first response document of a "SUCCESS" reply, or empty.
std::string FirstDocument(const web::json::value& reply);
std::string FirstErrorCode(const web::json::value& reply);

}  // namespace cfdi33::testing

#endif
