/*
 * Takes the locale from the environment and, when its codeset is not UTF-8, switches LC_CTYPE
 * alone to the first candidate that can be set, leaving the other categories unchanged.
 */
#include "LocaleSetup.h"

#include <clocale>
#include <cstring>
#include <initializer_list>
#include <langinfo.h>

namespace cfdi33::cli {

namespace {

bool CodesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

void SelectUtf8Locale() {
    std::setlocale(LC_ALL, "");
    if (CodesetIsUtf8()) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && CodesetIsUtf8()) return;
    }
}

}  // namespace cfdi33::cli
