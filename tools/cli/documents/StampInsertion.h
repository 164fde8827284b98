// Puts the fiscal stamp into a document's complement while keeping every other
// byte of the document as it was.
#ifndef CFDI33_TOOLS_CLI_STAMPINSERTION_H
#define CFDI33_TOOLS_CLI_STAMPINSERTION_H

#include <string>
#include <string_view>

namespace cfdi33::cli {

// The stamp goes last into the root's Complemento child, the one the parsed
// tree places in the root's namespace (however the text spells that
// namespace). Without one, a Complemento with the root's own prefix is created
// where the schemas place it: before an Addenda, else at the end of the root.
// The text is only scanned to find the byte offsets of the tags the tree
// names. Raises CliFailure (local error) for a text whose structure cannot be
// read, for a document already holding a stamp, and when the result does not
// read, through the document model, as the document with this one stamp
// added.
std::string InsertFiscalStamp(std::string_view document, std::string_view stamp_element);

}  // namespace cfdi33::cli

#endif
