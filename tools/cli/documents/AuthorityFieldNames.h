// The English key the tool's output gives each element and attribute of the
// authority's acknowledgement and status documents ("EstatusUUID" ->
// "uuid_status"); a name it does not know keeps its own words in snake case
// ("CodigoNuevo" -> "codigo_nuevo"), so a field the authority adds still
// shows. The values stay as the authority wrote them.
#ifndef CFDI33_TOOLS_CLI_AUTHORITYFIELDNAMES_H
#define CFDI33_TOOLS_CLI_AUTHORITYFIELDNAMES_H

#include <string>

namespace cfdi33::cli {

std::string AuthorityFieldKey(const std::string& name);

// The key of the list that repeated or nested elements of this name make:
// "Folios" -> "uuid_results", and the pending requests' "UUID" -> "requests".
std::string AuthorityListKey(const std::string& name);

// "EstatusUUID" -> "estatus_uuid", "RfcEmisor" -> "rfc_emisor".
std::string SnakeCase(const std::string& name);

}  // namespace cfdi33::cli

#endif
