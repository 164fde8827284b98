// A real sandbox service on 127.0.0.1, started for one test with its own
// token file, and documents it will stamp.
#ifndef CFDI33_TESTS_CLI_CLITESTSANDBOX_H
#define CFDI33_TESTS_CLI_CLITESTSANDBOX_H

#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/TestFiles.h"

#include <memory>
#include <string>
#include <vector>

namespace cfdi33::testing {

class Sandbox {
public:
    explicit Sandbox(const std::vector<std::string>& extra_arguments = {});

    const std::string& Url() const { return url_; }
    const std::string& TokenFile() const { return token_file_; }
    static const char* Token() { return "cli-test-token-0b7e"; }

private:
    TemporaryFolder folder_;
    std::string token_file_;
    std::unique_ptr<BackgroundProgram> program_;
    std::string url_;
};

// The CFDI 4.0 sample with its Folio (and, when given, the receiver's RFC,
// with CACX7605101P8's name and postal code of the sandbox's registry)
// replaced, so each copy is a document of its own, dated a minute ago in
// central Mexico time, sealed again with its issuer's test CSD.
std::string SampleDocument(const std::string& folio,
                           const std::string& receiver_rfc = std::string());

// The document with its Fecha a minute ago in central Mexico time.
std::string WithCurrentFecha(const std::string& xml);

// The document sealed with EKU9003173C9's test CSD.
std::string SealWithIssuerCsd(const std::string& xml);

// The CFDI 3.3 sample without the TimbreFiscalDigital it came with, dated a
// minute ago and sealed again.
std::string Sample33WithoutStamp();

}  // namespace cfdi33::testing

#endif
