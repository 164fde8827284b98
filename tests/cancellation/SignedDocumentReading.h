// A produced document read back with libxml2, independently of the module.
#ifndef CFDI33_TESTS_CANCELLATION_SIGNEDDOCUMENTREADING_H
#define CFDI33_TESTS_CANCELLATION_SIGNEDDOCUMENTREADING_H

#include "handles/LibXmlHandles.h"

#include <string>
#include <vector>

namespace cfdi33::testing {

inline const char* const kCancellationNs = "http://cancelacfd.sat.gob.mx";
inline const char* const kDsigNs = "http://www.w3.org/2000/09/xmldsig#";

class SignedDocument {
public:
    // Throws std::runtime_error when the text is not well-formed.
    explicit SignedDocument(const std::string& xml);

    // XPath with the prefixes "c" (cancellation schema) and "ds" (xmldsig).
    std::vector<std::string> Values(const std::string& xpath) const;
    std::string Value(const std::string& xpath) const;  // the single match, else throws
    std::size_t Count(const std::string& xpath) const;

private:
    cfdi33::handles::XmlDocPtr doc_;
};

// The text with its one <Signature ...>...</Signature> element cut out.
std::string WithoutSignature(const std::string& xml);

// Validation against the fixtures' CancelaCfdi.xsd. The file as published
// names another target namespace, leaves local elements unqualified and
// imports the xmldsig schema from the network; the copy used here is moved to
// the documents' namespace, qualified, and takes the Signature unchecked.
bool ValidatesAgainstCancellationSchema(const std::string& xml, std::string* errors);

}  // namespace cfdi33::testing

#endif
