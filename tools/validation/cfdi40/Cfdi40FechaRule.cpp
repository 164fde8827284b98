// CFDI40101: Fecha has the pattern and is the local time of the place of
// issue. A Fecha ahead of that local time (beyond a provider's usual few
// minutes of clock difference) is what this code refuses; a Fecha too far in
// the past is general code 401.
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/Cfdi40HeaderParts.h"
#include "validation/cfdi40/Cfdi40HeaderReading.h"
#include "validation/findings/NodePath.h"
#include "validation/values/Cfdi40LocalTime.h"
#include "validation/values/PlaceOfIssueZone.h"

namespace cfdi33::validation {
namespace {

constexpr const char* kCode = "CFDI40101";
// Clocks of issuer and provider differ by a few minutes.
constexpr long long kFutureToleranceSeconds = 5LL * 60;
// Quintana Roo, the easternmost zone of the country: no place of issue is
// ahead of it, so a place whose zone is undecided is held to it.
constexpr long long kEasternmostOffsetSeconds = -5LL * 3600;

void RefuseAhead(RuleContext& context, const xmlNode* root, const std::string& fecha,
                 long long local_now, const std::string& where) {
    const CivilTime latest = CivilFromSeconds(local_now + kFutureToleranceSeconds);
    context.sink.Refuse(kCode, NodePath(root), "Fecha",
                        "no later than " + FormatCivil(latest) + " (" + where + ")", fecha);
}

}  // namespace

void CheckCfdi40Fecha(RuleContext& context) {
    const xmlNode* root = context.document.Root();
    const std::string fecha = document::AttributeOf(root, "Fecha");
    const auto civil = ParseFecha(fecha);
    if (!civil) {
        context.sink.Refuse(kCode, NodePath(root), "Fecha",
                            "(20[1-9][0-9])-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])T(([01][0-9]|"
                            "2[0-3]):[0-5][0-9]:[0-5][0-9])",
                            fecha);
        return;
    }
    const long long written = CivilSeconds(*civil);
    // The schema leaves Fecha's form to this rule, so a day the month does not
    // have (2024-02-30), which the pattern lets through, is refused here.
    const CivilTime read_back = CivilFromSeconds(written);
    if (read_back.month != civil->month || read_back.day != civil->day) {
        context.sink.Refuse(kCode, NodePath(root), "Fecha", "a day of the calendar", fecha);
        return;
    }
    const long long now = static_cast<long long>(context.now);
    const std::string place = document::AttributeOf(root, "LugarExpedicion");
    const PlaceOfIssueZone zone =
        PlaceOfIssueZone::Of(context.catalogs, place, context.catalog_date);
    switch (zone.ZoneBasis()) {
        case PlaceOfIssueZone::Basis::UnknownPostalCode:
            // CFDI40126; its time zone is unknown too.
            return;
        case PlaceOfIssueZone::Basis::CatalogNeeded:
            // The date window's note says the zone was not decided.
            if (written > now + kEasternmostOffsetSeconds + kFutureToleranceSeconds) {
                RefuseAhead(context, root, fecha, now + kEasternmostOffsetSeconds,
                            "local time in the easternmost time zone of Mexico");
            }
            return;
        case PlaceOfIssueZone::Basis::Catalog:
        case PlaceOfIssueZone::Basis::State: break;
    }
    const auto offset = zone.UtcOffsetAt(now);
    if (!offset) {
        context.sink.NotChecked(kCode, "the time zone of postal code " + place +
                                           " in c_CodigoPostal is empty or unreadable");
        return;
    }
    if (written > now + *offset + kFutureToleranceSeconds) {
        RefuseAhead(context, root, fecha, now + *offset, "local time at " + place);
    }
}

RuleFamily Cfdi40FechaFamily() {
    return {CheckCfdi40Fecha,
            {
                {"CFDI40101", Coverage::Partly,
                 "pattern, and a Fecha ahead of the stamping time (5 minutes of tolerance) in the "
                 "time zone of LugarExpedicion: from a c_CodigoPostal catalog database, without "
                 "one the zone of the postal code's state; the easternmost zone of Mexico where "
                 "only the catalog tells the zone (border municipalities on the United States' "
                 "summer time, Bah\xc3\xad"
                 "a de Banderas)"},
            }};
}

}  // namespace cfdi33::validation
