// Checks a document the way a stamping service does before it stamps: read
// through the one document model, the schema of its kind, then the entries
// of the matrix list that apply to it (the general checks a provider makes,
// the CFDI 4.0 matrix and, for payment documents, the Pagos 2.0 matrix). Built
// once per process (schemas compiled, catalogs loaded); Validate may run on
// many threads at once.
#ifndef CFDI33_TOOLS_VALIDATION_VALIDATOR_H
#define CFDI33_TOOLS_VALIDATION_VALIDATOR_H

#include "validation/catalogs/Catalogs.h"
#include "validation/catalogs/SchemaSet.h"
#include "validation/catalogs/TaxpayerRegistry.h"
#include "validation/findings/Finding.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::seal {
class Certificate;
class OriginalStrings;
}  // namespace cfdi33::seal

namespace cfdi33::validation {

struct ValidatorSetup {
    std::string schema_folder;                         // empty: SchemaSet::DefaultFolder()
    std::string builtin_catalogs;                      // empty: Catalogs::DefaultDatabase()
    std::string user_catalogs;                         // --catalogs FILE; empty for none
    std::shared_ptr<const TaxpayerRegistry> registry;  // --registry FILE; null for none
    std::string transforms_folder;  // the cadena-original transforms, for the seal check
};

// What a document is checked for.
enum class CheckedFor {
    // Stamping, as the stamping service receives it (seal, stamp, the
    // sandbox): every attribute the schema requires, the seal's included, and
    // any TimbreFiscalDigital in it is a previous stamp (307).
    Stamping,
    // Its holder's review (validate): a draft, without Sello, NoCertificado
    // and Certificado, gets every check but the seal's; a received document,
    // one that carries the stamp issued for its seal, is judged as it stood
    // when it was stamped (FechaTimbrado is the stamping time, its own stamp
    // is no 307, the stamp's seal is checked with stamp_certificates). Any
    // other document is checked as for stamping.
    Review,
};

struct ValidationOptions {
    // The stamping time the date rules compare with (--now); the clock when
    // empty.
    std::optional<std::time_t> now;
    // Whether the issuer's seal and certificate are checked (302 to 308):
    // off for a document about to be sealed.
    bool check_seal = true;
    CheckedFor checked_for = CheckedFor::Stamping;
    // The authority's stamping certificates a received document's SelloSAT
    // is checked with, picked by its NoCertificadoSAT (--stamp-cert).
    std::vector<std::shared_ptr<const seal::Certificate>> stamp_certificates;
};

class Validator {
public:
    // Throws std::runtime_error when a schema, the catalogs or the registry
    // cannot be loaded.
    static std::shared_ptr<const Validator> Create(const ValidatorSetup& setup);

    // Never throws for the document's content: an unreadable document is a
    // finding (301) like any other.
    ValidationReport Validate(std::string_view xml, const ValidationOptions& options) const;

    // The schemas it compiled, for a caller that checks a document's
    // structure alone (a stamped document before it is written).
    std::shared_ptr<const SchemaSet> Schemas() const { return schemas_; }

    ~Validator();

private:
    Validator() = default;
    std::shared_ptr<const SchemaSet> schemas_;
    std::shared_ptr<const Catalogs> catalogs_;
    std::shared_ptr<const TaxpayerRegistry> registry_;
    std::shared_ptr<const seal::OriginalStrings> transforms_;
};

}  // namespace cfdi33::validation

#endif
