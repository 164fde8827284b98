// The library reads and writes host text in the calling thread's locale. The
// tool takes the user's locale, but falls back to a UTF-8 one when that locale
// cannot carry the documents' text (names with accents, 'Ñ' in RFCs).
#ifndef CFDI33_TOOLS_CLI_LOCALESETUP_H
#define CFDI33_TOOLS_CLI_LOCALESETUP_H

#include <string>

namespace cfdi33::cli {

// Returns the character set of the user's locale when the tool's text must
// be converted to it (see LocaleTextOutput): empty for a UTF-8 locale, and
// for the C and POSIX locales, under which programs pass text through as
// bytes and scripts expect the UTF-8 they always got.
std::string SelectUtf8Locale();

}  // namespace cfdi33::cli

#endif
