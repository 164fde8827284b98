// Taxpayer-registry status of RFCs, from the registry data file.
#ifndef CFDI33_TOOLS_SANDBOX_RFCREGISTRY_H
#define CFDI33_TOOLS_SANDBOX_RFCREGISTRY_H

#include <map>
#include <string>

namespace cfdi33::sandbox {

struct RegistryEntry {
    std::string rfc;
    int estatus_registro = 0;
    std::string sncf = "No";
    std::string subcontratacion = "No";
};

class RfcRegistry {
public:
    static RfcRegistry Parse(const std::string& text);

    // Unknown RFCs get EstatusRegistro 0.
    RegistryEntry Lookup(const std::string& rfc) const;

private:
    std::map<std::string, RegistryEntry> entries_;
};

}  // namespace cfdi33::sandbox

#endif
