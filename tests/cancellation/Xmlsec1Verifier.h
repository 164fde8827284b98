// Verification by the independent xmlsec1 command, with the key taken only
// from the given certificate (the document's KeyInfo is not trusted).
#ifndef CFDI33_TESTS_CANCELLATION_XMLSEC1_VERIFIER_H
#define CFDI33_TESTS_CANCELLATION_XMLSEC1_VERIFIER_H

#include <string>

namespace cancellation_tests {

bool Xmlsec1Verifies(const std::string& signed_xml, const std::string& certificate_der_path);

}  // namespace cancellation_tests

#endif
