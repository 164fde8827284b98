#include "cli/output/LocaleSetup.h"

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

std::string SelectUtf8Locale() {
    const char* chosen = std::setlocale(LC_ALL, "");
    if (CodesetIsUtf8()) return {};
    const char* ctype = chosen == nullptr ? nullptr : std::setlocale(LC_CTYPE, nullptr);
    const bool plain =
        ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0;
    // Copied before the loop, because a later setlocale may change what nl_langinfo's pointer
    // shows.
    std::string user_charset = plain ? std::string() : nl_langinfo(CODESET);
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && CodesetIsUtf8()) break;
    }
    return user_charset;
}

}  // namespace cfdi33::cli
