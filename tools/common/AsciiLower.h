// Names compared without regard to ASCII case: URL schemes, encoding names,
// file extensions. Only A-Z change, whatever the locale the tool runs in.
#ifndef CFDI33_TOOLS_COMMON_ASCIILOWER_H
#define CFDI33_TOOLS_COMMON_ASCIILOWER_H

#include <string>

namespace cfdi33::tools {

inline std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace cfdi33::tools

#endif
