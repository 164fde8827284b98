// Verification by the independent xmlsec1 command, with the key taken only
// from the given certificate (the document's KeyInfo is not trusted).
#ifndef CFDI33_TESTS_CANCELLATION_XMLSEC1VERIFIER_H
#define CFDI33_TESTS_CANCELLATION_XMLSEC1VERIFIER_H

#include <string>

namespace cfdi33::testing {

bool Xmlsec1Verifies(const std::string& signed_xml, const std::string& certificate_der_path);

// Whether Xmlsec1Verifies can run here. xmlsec1 is a program of the build
// machine: a Windows test reaches it only under wine.
bool Xmlsec1Runs();

}  // namespace cfdi33::testing

#define SKIP_UNLESS_XMLSEC1_RUNS()                                                      \
    if (cfdi33::testing::Xmlsec1Runs()) {                                               \
    } else                                                                              \
        GTEST_SKIP() << "xmlsec1 is out of reach; signatures of the Windows build are " \
                        "verified on the build machine by windows.signature_verifies_on_linux"

#endif
