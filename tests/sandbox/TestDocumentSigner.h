// Signs cancellation and answer documents with a test CSD, independently of
// the library's own signer, so the sandbox can be tested on its own.
#ifndef CFDI33_TESTS_SANDBOX_TESTDOCUMENTSIGNER_H
#define CFDI33_TESTS_SANDBOX_TESTDOCUMENTSIGNER_H

#include <string>
#include <vector>

namespace cfdi33::testing {

// An enveloped RSA-SHA256 signature over the whole document (Reference URI=""),
// appended as the last child of the root, with the certificate in KeyInfo.
// `csd_stem` names a pair in the fixtures' csd folder, e.g.
// "EKU9003173C9_30001000000500003416".
std::string SignWithCsd(const std::string& xml, const std::string& csd_stem);

std::string CancellationDocument(const std::string& rfc_emisor,
                                 const std::vector<std::string>& uuids,
                                 const std::string& motivo = "02");

std::string AnswerDocument(const std::string& rfc_receptor, const std::vector<std::string>& uuids,
                           bool accept);

}  // namespace cfdi33::testing

#endif
