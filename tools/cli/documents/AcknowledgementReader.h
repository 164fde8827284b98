// Turns the acknowledgement and status documents of the cancellation process
// into records: the root's attributes and simple children as fields, and each
// group element (Folios, one per UUID) as one item of a list.
#ifndef CFDI33_TOOLS_CLI_ACKNOWLEDGEMENTREADER_H
#define CFDI33_TOOLS_CLI_ACKNOWLEDGEMENTREADER_H

#include "cli/output/Record.h"

#include <string>

namespace cfdi33::cli {

// The root element's local name goes into "document"; the other names get
// their English keys (AuthorityFieldNames: "EstatusUUID" -> "uuid_status"),
// the status codes EstatusUUID and CodEstatus become numbers, an empty value
// null, and the per-UUID lists are there even when empty. XML that cannot be
// parsed gives a record with "document" null, "error" and "details".
Record ReadAcknowledgement(const std::string& xml);

}  // namespace cfdi33::cli

#endif
