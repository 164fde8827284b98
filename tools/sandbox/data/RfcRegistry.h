// Taxpayer-registry status of RFCs, from the registry data file: the same
// registry the validation of documents consults, read by its one parser.
#ifndef CFDI33_TOOLS_SANDBOX_RFCREGISTRY_H
#define CFDI33_TOOLS_SANDBOX_RFCREGISTRY_H

#include "validation/catalogs/TaxpayerRegistry.h"

#include <memory>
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
    // Throws std::runtime_error naming the file and the line of a malformed
    // line.
    static RfcRegistry Parse(const std::string& text);

    // Unknown RFCs get EstatusRegistro 0.
    RegistryEntry Lookup(const std::string& rfc) const;

    // What validation reads: the optional columns too.
    const std::shared_ptr<const validation::TaxpayerRegistry>& Taxpayers() const {
        return taxpayers_;
    }

private:
    std::shared_ptr<const validation::TaxpayerRegistry> taxpayers_;
};

}  // namespace cfdi33::sandbox

#endif
