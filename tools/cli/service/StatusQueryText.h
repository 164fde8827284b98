// The cancellation status query as the authority's printed expression,
// "?re=ISSUER&rr=RECEIVER&tt=TOTAL&id=UUID", read from the options or from a
// stamped document.
#ifndef CFDI33_TOOLS_CLI_STATUSQUERYTEXT_H
#define CFDI33_TOOLS_CLI_STATUSQUERYTEXT_H

#include <string>
#include <string_view>

namespace cfdi33::cli {

struct StatusQueryValues {
    std::string issuer_rfc;
    std::string receiver_rfc;
    std::string total;
    std::string uuid;
};

// Values are percent-encoded, so an RFC with '&' stays one value.
std::string BuildStatusQuery(const StatusQueryValues& values);

// From a stamped CFDI (Emisor, Receptor, Total and the stamp's UUID). Raises
// CliFailure (local error) when the document lacks one of them.
StatusQueryValues StatusQueryFromDocument(std::string_view stamped_xml);

}  // namespace cfdi33::cli

#endif
