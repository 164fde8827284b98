// The authority's lists that a provider consults and that cannot be had
// offline: registered RFCs with their name, fiscal postal code and regimes.
// The sandbox answers from its RFC file; the CLI reads the same format from
// --registry FILE. A rule that needs what a registry entry lacks is reported
// as not checked.
//
// One RFC a line; blank lines and lines whose first character is '#' are
// skipped:
//   RFC,EstatusRegistro,SNCF,Subcontratacion[,CodigoPostal[,Regimenes[,Nombre]]]
// EstatusRegistro is 0, 1 or 2; SNCF and Subcontratacion are "Si" or "No";
// CodigoPostal is five digits; Regimenes are c_RegimenFiscal keys (three
// digits) separated by '|'; Nombre is the rest of the line (it may hold
// commas). The first four columns are what the information service answers;
// the others are optional, and an empty one is as unknown as a missing one.
#ifndef CFDI33_TOOLS_VALIDATION_TAXPAYERREGISTRY_H
#define CFDI33_TOOLS_VALIDATION_TAXPAYERREGISTRY_H

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cfdi33::validation {

struct TaxpayerEntry {
    std::string rfc;
    int estatus_registro = 0;  // 1 registered and active, 2 registered, not active
    std::string sncf = "No";
    std::string subcontratacion = "No";
    // Known only when the line has the optional columns.
    std::optional<std::string> postal_code;
    std::optional<std::vector<std::string>> regimes;
    std::optional<std::string> name;
};

class TaxpayerRegistry {
public:
    // Throws std::runtime_error naming `source` and the line on a malformed
    // line.
    static TaxpayerRegistry Parse(const std::string& text, const std::string& source);

    // Null for an RFC the registry does not list (not registered).
    const TaxpayerEntry* Find(const std::string& rfc) const;

private:
    std::map<std::string, TaxpayerEntry> entries_;
};

}  // namespace cfdi33::validation

#endif
