// The checks a stamping service makes before the matrices (codes 302 to
// 308, 401 to 403): the issuer's seal and certificate, an earlier stamp, the
// date window, the issuer in the authority's list. 301, the schema, is the
// validator's own first step.
#ifndef CFDI33_TOOLS_VALIDATION_GENERALCHECKS_H
#define CFDI33_TOOLS_VALIDATION_GENERALCHECKS_H

#include "document/TaxDocument.h"
#include "validation/catalogs/Catalogs.h"
#include "validation/catalogs/TaxpayerRegistry.h"
#include "validation/checks/RuleFamily.h"
#include "validation/findings/FindingSink.h"

#include <ctime>
#include <string_view>
#include <vector>

namespace cfdi33::seal {
class OriginalStrings;
}

namespace cfdi33::validation {

// How far a Fecha may be before the stamping time (72 hours) and after it
// (5 minutes: the clocks of issuer and provider differ a little).
inline constexpr std::time_t kMaxFechaAge = std::time_t{72} * 60 * 60;
inline constexpr std::time_t kMaxFechaAhead = std::time_t{5} * 60;
// A Fecha without an offset is the local time of the place of issue, read in
// the zone of LugarExpedicion (PlaceOfIssueZone). Where that zone is not
// known, the document model's central-time reading (UTC-6) is taken and the
// window widened by what it can be off: Mexico's zones run from UTC-5
// (Quintana Roo) to UTC-8 (Baja California in winter).
inline constexpr std::time_t kLocalTimeAheadOfCentral = std::time_t{1} * 60 * 60;
inline constexpr std::time_t kLocalTimeBehindCentral = std::time_t{2} * 60 * 60;

// 302 seal, 303 certificate RFC, 305 Fecha in the certificate's validity,
// 306 not a CSD, 308 not issued by the authority; 304 (revocation) is
// reported as not checked. `xml` is the document's text: the seal check
// transforms a tree of its own.
void CheckIssuerCertificate(const document::TaxDocument& document, std::string_view xml,
                            const seal::OriginalStrings& transforms, FindingSink& sink);

// 307: a TimbreFiscalDigital anywhere in the document but own_stamp (the
// stamp of a received document, or null).
void CheckEarlierStamp(const document::TaxDocument& document, const xmlNode* own_stamp,
                       FindingSink& sink);

// 401: Fecha older than kMaxFechaAge or ahead by more than kMaxFechaAhead
// of `now`, the stamping time; 403: Fecha not after 2012-01-01. Nothing for
// an unreadable Fecha (the matrix's pattern rule reports that). A note says
// when the place's zone needs the postal-code catalog and the window was
// widened.
void CheckDateWindow(const document::TaxDocument& document, std::time_t now,
                     const Catalogs& catalogs, FindingSink& sink);

// 402: the issuer's RFC in the registry; not checked without one.
void CheckIssuerListed(const document::TaxDocument& document, const TaxpayerRegistry* registry,
                       FindingSink& sink);

// The general checks as the matrix list runs them: seal and certificate (or
// a note that they are off), an earlier stamp, the date window, the issuer
// listed; 301's record, which the reading and the schema decide, with them.
std::vector<RuleFamily> GeneralFamilies();

}  // namespace cfdi33::validation

#endif
