// What every rule family reads: the parsed document, the catalogs, the
// caller's registry (when there is one), the document's date for catalog
// validity, the stamping time for the date rules, and for the seal check the
// document's text, the transforms and whether it is wanted.
#ifndef CFDI33_TOOLS_VALIDATION_RULECONTEXT_H
#define CFDI33_TOOLS_VALIDATION_RULECONTEXT_H

#include "document/TaxDocument.h"
#include "validation/catalogs/Catalogs.h"
#include "validation/catalogs/TaxpayerRegistry.h"
#include "validation/findings/FindingSink.h"

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::seal {
class Certificate;
class OriginalStrings;
}  // namespace cfdi33::seal

namespace cfdi33::validation {

struct RuleContext {
    const document::TaxDocument& document;
    const Catalogs& catalogs;
    const TaxpayerRegistry* registry;  // null: rules that need it are not checked
    // The date part of Comprobante@Fecha ("YYYY-MM-DD"), against which catalog
    // rows are taken; the stamping day in central Mexico when Fecha is
    // unreadable. Never empty.
    std::string catalog_date;
    std::time_t now;  // the stamping time the date rules compare with
    FindingSink& sink;
    // The seal check transforms a tree of its own from the text; it is off
    // (false) for a document about to be sealed, and without transforms.
    std::string_view xml;
    const seal::OriginalStrings* transforms;
    bool check_seal;
    // A draft is reviewed without its seal; a received document without the
    // 307 of its own stamp (null otherwise), whose SelloSAT is checked with
    // the stamp certificates given.
    bool draft;
    const xmlNode* own_stamp;
    const std::vector<std::shared_ptr<const seal::Certificate>>* stamp_certificates;
};

}  // namespace cfdi33::validation

#endif
