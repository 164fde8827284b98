// Documents go to the service as UTF-8; a byte that is not part of a valid
// UTF-8 sequence is named before anything is sent.
#ifndef CFDI33_TOOLS_CLI_UTF8CHECK_H
#define CFDI33_TOOLS_CLI_UTF8CHECK_H

#include <string>
#include <string_view>

namespace cfdi33::cli {

// Raises CliFailure (local error) naming the file and the offset.
void RequireUtf8(const std::string& file, std::string_view text);

}  // namespace cfdi33::cli

#endif
