/*
 * Adapts the validation library's taxpayer registry to the sandbox's own entry type.
 */
#include "sandbox/data/RfcRegistry.h"

namespace cfdi33::sandbox {

RfcRegistry RfcRegistry::Parse(const std::string& text) {
    RfcRegistry registry;
    registry.taxpayers_ = std::make_shared<const validation::TaxpayerRegistry>(
        validation::TaxpayerRegistry::Parse(text, "rfc-registry"));
    return registry;
}

RegistryEntry RfcRegistry::Lookup(const std::string& rfc) const {
    RegistryEntry entry;
    entry.rfc = rfc;
    // taxpayers_ is set by Parse, so Lookup needs a registry that came from there. An unknown RFC
    // keeps the defaults of RegistryEntry.
    if (const validation::TaxpayerEntry* found = taxpayers_->Find(rfc)) {
        entry.estatus_registro = found->estatus_registro;
        entry.sncf = found->sncf;
        entry.subcontratacion = found->subcontratacion;
    }
    return entry;
}

}  // namespace cfdi33::sandbox
