// The library reads and writes host text in the calling thread's locale. The
// tool takes the user's locale, but falls back to a UTF-8 one when that locale
// cannot carry the documents' text (names with accents, 'Ñ' in RFCs).
#ifndef CFDI33_TOOLS_CLI_LOCALESETUP_H
#define CFDI33_TOOLS_CLI_LOCALESETUP_H

namespace cfdi33::cli {

void SelectUtf8Locale();

}  // namespace cfdi33::cli

#endif
