// Header names and URL schemes compared without regard to ASCII case.
#ifndef CFDI33_TESTS_SUPPORT_ASCIILOWER_H
#define CFDI33_TESTS_SUPPORT_ASCIILOWER_H

#include <algorithm>
#include <cctype>
#include <string>

namespace cfdi33::testing {

inline std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace cfdi33::testing

#endif
