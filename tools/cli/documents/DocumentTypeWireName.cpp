#include "documents/DocumentTypeWireName.h"

namespace cfdi33::cli {

std::string DocumentTypeWireName(const std::string& label) {
    std::string name;
    for (const char c : label) {
        if (c == ' ' || c == '.') {
            name += '_';
        } else if (c >= 'a' && c <= 'z') {
            name += static_cast<char>(c - 'a' + 'A');
        } else {
            name += c;
        }
    }
    // The service names every kind, withholdings too, as a CFDI.
    return name.rfind("CFDI_", 0) == 0 ? name : "CFDI_" + name;
}

}  // namespace cfdi33::cli
