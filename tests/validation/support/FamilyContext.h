// The context a test gives one family of rules run alone: the document to
// stamp, no seal checks, neither a draft nor a received document.
#ifndef CFDI33_TESTS_VALIDATION_SUPPORT_FAMILYCONTEXT_H
#define CFDI33_TESTS_VALIDATION_SUPPORT_FAMILYCONTEXT_H

#include "validation/checks/RuleContext.h"

#include <ctime>
#include <string>
#include <string_view>

namespace cfdi33::testing {

inline validation::RuleContext FamilyContext(const document::TaxDocument& document,
                                             const validation::Catalogs& catalogs,
                                             const validation::TaxpayerRegistry* registry,
                                             std::string catalog_date, std::time_t now,
                                             validation::FindingSink& sink, std::string_view xml) {
    return validation::RuleContext{document, catalogs, registry, std::move(catalog_date),
                                   now,      sink,     xml,      nullptr,
                                   false,    false,    nullptr,  nullptr};
}

}  // namespace cfdi33::testing

#endif
