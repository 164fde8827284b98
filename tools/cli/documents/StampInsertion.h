// Puts the fiscal stamp into a document's complement while keeping every other
// byte of the document as it was.
#ifndef CFDI33_TOOLS_CLI_STAMPINSERTION_H
#define CFDI33_TOOLS_CLI_STAMPINSERTION_H

#include <string>
#include <string_view>

namespace cfdi33::cli {

// The stamp goes last into the root's Complemento child (the one in the root's
// namespace). Without one, a Complemento with the root's own prefix is created
// where the schemas place it: before an Addenda, else at the end of the root.
// Raises CliFailure (local error) for a text whose structure cannot be read.
// The document must read through the document model (DocumentDetection's
// ReadTaxDocument), and so must the result, with its stamp found.
std::string InsertFiscalStamp(std::string_view document, std::string_view stamp_element);

}  // namespace cfdi33::cli

#endif
