// The header rules of CFDI 4.0 run alone over a document, past the schema
// (which refuses most catalog keys before any rule sees them), with the
// built-in catalogs or a user catalog database and an optional registry.
#ifndef CFDI33_TESTS_VALIDATION_CFDI40HEADERTESTRUN_H
#define CFDI33_TESTS_VALIDATION_CFDI40HEADERTESTRUN_H

#include "document/TaxDocument.h"
#include "tests/validation/support/FamilyContext.h"
#include "tests/validation/support/ValidationTestSupport.h"
#include "validation/catalogs/Catalogs.h"
#include "validation/catalogs/TaxpayerRegistry.h"
#include "validation/cfdi40/Cfdi40HeaderParts.h"
#include "validation/checks/RuleContext.h"
#include "validation/findings/FindingSink.h"
#include "validation/findings/RuleBook.h"

#include <memory>
#include <string>

namespace cfdi33::testing {

inline constexpr const char* kRootPath = "/cfdi:Comprobante";
inline constexpr const char* kIssuerPath = "/cfdi:Comprobante/cfdi:Emisor";
inline constexpr const char* kReceiverPath = "/cfdi:Comprobante/cfdi:Receptor";

struct HeaderRun {
    std::shared_ptr<const validation::TaxpayerRegistry> registry;
    std::string user_catalogs;                // a catalog database file; empty for none
    std::string now = "2024-01-10T12:00:00";  // central Mexico time
};

inline validation::ValidationReport CheckHeader(const std::string& xml, const HeaderRun& run = {}) {
    static const std::shared_ptr<const validation::Catalogs> builtin =
        validation::Catalogs::Load(validation::Catalogs::DefaultDatabase(), "");
    const std::shared_ptr<const validation::Catalogs> catalogs =
        run.user_catalogs.empty() ? builtin
                                  : validation::Catalogs::Load(
                                        validation::Catalogs::DefaultDatabase(), run.user_catalogs);
    const document::TaxDocument document = document::TaxDocument::Parse(xml);
    validation::FindingSink sink;
    validation::RuleContext context =
        FamilyContext(document, *catalogs, run.registry.get(), document.Date().substr(0, 10),
                      MexicoTime(run.now), sink, xml);
    for (auto family :
         {validation::Cfdi40FechaFamily, validation::Cfdi40AmountsFamily,
          validation::Cfdi40ComprobanteKeysFamily, validation::Cfdi40GlobalAndRelatedFamily,
          validation::Cfdi40EmisorFamily, validation::Cfdi40ReceptorFamily})
        family().check(context);
    return std::move(sink).TakeReport("CFDI 4.0");
}

inline std::shared_ptr<const validation::TaxpayerRegistry> Registry(const std::string& text) {
    return std::make_shared<const validation::TaxpayerRegistry>(
        validation::TaxpayerRegistry::Parse(text, "test registry"));
}

// The first finding with the code; null when none.
inline const validation::Finding* FindingOf(const validation::ValidationReport& report,
                                            const std::string& code) {
    for (const auto& finding : report.findings) {
        if (finding.code == code) return &finding;
    }
    return nullptr;
}

}  // namespace cfdi33::testing

#endif
