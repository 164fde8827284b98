/*
 * Builds the --version text from the tool's version and what the loaded libraries report about
 * themselves.
 */
#include "cli/help/VersionText.h"

#include <libxml/globals.h>
#include <libxslt/xslt.h>
#include <openssl/crypto.h>
#include <sqlite3.h>

#include <cstdlib>

namespace cfdi33::cli {
namespace {

// libxml2 and libxslt give their runtime versions as one number: 20914 for
// 2.9.14.
std::string DottedVersion(const char* number) {
    // strtol stops at the first character that is not a digit, so a suffix is ignored. 10135 gives
    // 1, then 101 % 100 = 1, then 35: "1.1.35".
    const long value = std::strtol(number, nullptr, 10);
    return std::to_string(value / 10000) + "." + std::to_string(value / 100 % 100) + "." +
           std::to_string(value % 100);
}

}  // namespace

std::string VersionText(const std::string& version) {
    return "cfdi33 " + version + "\nOpenSSL " + OpenSSL_version(OPENSSL_VERSION_STRING) +
           ", libxml2 " + DottedVersion(xmlParserVersion) + ", libxslt " +
           DottedVersion(xsltEngineVersion) + ", SQLite " + sqlite3_libversion();
}

}  // namespace cfdi33::cli
