// What --version prints: the tool's version, then the libraries it runs on
// as this process loaded them (a report of a fault needs the versions that
// ran, not those it was built against).
#ifndef CFDI33_TOOLS_CLI_VERSIONTEXT_H
#define CFDI33_TOOLS_CLI_VERSIONTEXT_H

#include <string>

namespace cfdi33::cli {

// "cfdi33 1.0.0\nOpenSSL 3.0.15, libxml2 2.9.14, libxslt 1.1.35, SQLite 3.40.1"
std::string VersionText(const std::string& version);

}  // namespace cfdi33::cli

#endif
