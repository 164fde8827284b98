// Verification by the independent xmlsec1 command, with the key taken only
// from the given certificate (the document's KeyInfo is not trusted).
#ifndef CFDI33_TESTS_CANCELLATION_XMLSEC1_VERIFIER_H
#define CFDI33_TESTS_CANCELLATION_XMLSEC1_VERIFIER_H

#include <string>

namespace cancellation_tests {

bool Xmlsec1Verifies(const std::string& signed_xml, const std::string& certificate_der_path);

}  // namespace cancellation_tests

// xmlsec1 is a Linux program: under wine it starts but its exit status does not
// come back. The Windows build checks its signatures on Linux instead
// (windows.signature_verifies_on_linux).
#ifdef _WIN32
#define SKIP_UNLESS_XMLSEC1_RUNS()                                                \
    GTEST_SKIP() << "xmlsec1 does not run under Windows; the Windows signatures " \
                    "are verified on Linux by windows.signature_verifies_on_linux"
#else
#define SKIP_UNLESS_XMLSEC1_RUNS() static_cast<void>(0)
#endif

namespace cancellation_tests {}  // namespace cancellation_tests

#endif
