// InformacionGlobal, the node of a global invoice to the general public, and
// the relation types of CfdiRelacionados.
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/Cfdi40HeaderParts.h"
#include "validation/cfdi40/Cfdi40HeaderReading.h"
#include "validation/findings/NodePath.h"
#include "validation/values/Cfdi40LocalTime.h"

#include <algorithm>

namespace cfdi33::validation {
namespace {

using document::AttributeOf;

// Compared character for character with the receiver's Nombre, so another spelling or letter case
// does not make the invoice a global one for CFDI40130.
constexpr const char* kPublicName = "PUBLICO EN GENERAL";
// The year "en curso" is the provider's, at stamping, in central Mexico time.
constexpr long long kCentralMexicoOffsetSeconds = -6LL * 3600;
// Counted back from the current year, which is itself allowed: with 2026 as the current year, 2021
// is the earliest accepted.
constexpr int kEarlierYearsAllowed = 5;
constexpr int kSchemaEarliestYear = 2019;

// Both bounds are included. Anything but exactly two digits is false, so "3" fails where "03"
// passes for 1 to 12.
bool IsMonthBetween(const std::string& meses, int first, int last) {
    if (meses.size() != 2 || meses.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // The test above leaves two plain digits, so std::stoi can neither throw nor overflow.
    const int month = std::stoi(meses);
    return month >= first && month <= last;
}

// Builds the expected value for a refused Meses in the two-digit form that IsMonthBetween demands:
// 1 to 12 gives "one of 01, 02, ..., 12".
std::string TwoDigitRange(int first, int last) {
    std::vector<std::string> keys;
    for (int month = first; month <= last; ++month) {
        keys.push_back((month < 10 ? "0" : "") + std::to_string(month));
    }
    return OneOf(keys);
}

// All four conditions must hold before the missing node is refused: no InformacionGlobal, type I,
// the generic national RFC and the public's name. An invoice to that RFC under another name
// passes.
void CheckPresence(RuleContext& context, const xmlNode* root, const xmlNode* global) {
    const xmlNode* receiver = Cfdi40Child(root, "Receptor");
    if (global == nullptr && AttributeOf(root, "TipoDeComprobante") == "I" &&
        AttributeOf(receiver, "Rfc") == kGenericNationalRfc &&
        AttributeOf(receiver, "Nombre") == kPublicName) {
        // There is no node to point at, so the path is built from the root, and the attribute name
        // and found value stay empty.
        context.sink.Refuse("CFDI40130", MissingChildPath(root, "InformacionGlobal"), "",
                            "present for an invoice to PUBLICO EN GENERAL", "");
    }
}

// No test here returns early, so one node can draw several codes. A missing Periodicidad reads as
// empty and, if the catalog has no such key, gives 131; as it is not "05", Meses is still held to
// 01 to 12.
void CheckPeriod(RuleContext& context, const xmlNode* root, const xmlNode* global) {
    const std::string path = NodePath(global);
    const std::string periodicidad = AttributeOf(global, "Periodicidad");
    const std::string meses = AttributeOf(global, "Meses");
    if (!InCatalog(context, "cfdi_40_periodicidades", periodicidad)) {
        context.sink.Refuse("CFDI40131", path, "Periodicidad",
                            CatalogKeyText(context, "c_Periodicidad"), periodicidad);
    }
    const std::string regime = AttributeOf(Cfdi40Child(root, "Emisor"), "RegimenFiscal");
    // The rule works in one direction: 05 demands regime 621, but an issuer with 621 may use
    // another Periodicidad.
    if (periodicidad == "05" && regime != "621") {
        context.sink.Refuse("CFDI40132", path, "Periodicidad",
                            "05 only with Emisor RegimenFiscal 621",
                            "05 with Emisor RegimenFiscal " + regime);
    }
    if (!InCatalog(context, "cfdi_40_meses", meses)) {
        context.sink.Refuse("CFDI40133", path, "Meses", CatalogKeyText(context, "c_Meses"), meses);
    }
    // This test and the next exclude each other, so a document gets 134 or 135, never both. They
    // are separate from the catalog test: Meses "03" with Periodicidad "05" gives 135 even when
    // "03" is a valid key.
    if (periodicidad != "05" && !IsMonthBetween(meses, 1, 12)) {
        context.sink.Refuse("CFDI40134", path, "Meses", TwoDigitRange(1, 12), meses);
    }
    if (periodicidad == "05" && !IsMonthBetween(meses, 13, 18)) {
        context.sink.Refuse("CFDI40135", path, "Meses", TwoDigitRange(13, 18), meses);
    }
}

// Refuses a year outside a window that moves with the stamping time, not with the document's
// Fecha.
void CheckYear(RuleContext& context, const xmlNode* global) {
    const std::string text = AttributeOf(global, "A\xc3\xb1o");  // "Año"
    // The shift has to be applied before the year is taken. At 03:00 UTC on 1 January 2025 it is
    // still 21:00 on 31 December 2024 at this offset, so the current year is 2024.
    const int current =
        CivilFromSeconds(static_cast<long long>(context.now) + kCentralMexicoOffsetSeconds).year;
    const bool digits =
        text.size() == 4 && text.find_first_not_of("0123456789") == std::string::npos;
    // Text that is not four digits becomes year 0, which lies below every lower bound, so the
    // range test below refuses it without a branch of its own.
    const int year = digits ? std::stoi(text) : 0;
    // The schema's own lower bound, 2019, is left to this rule: a year before
    // it is answered with this code, as one more than five years back is.
    const int earliest = std::max(current - kEarlierYearsAllowed, kSchemaEarliestYear);
    // With 2026 as the current year the window is 2021 to 2026. With 2023, five years back would
    // be 2018, so the bound of 2019 takes over.
    if (year < earliest || year > current) {
        context.sink.Refuse("CFDI40136", NodePath(global), "A\xc3\xb1o",
                            "from " + std::to_string(earliest) + " to " + std::to_string(current),
                            text);
    }
}

// A document may carry several CfdiRelacionados nodes. Each is judged by itself and reported under
// its own path; a document with none draws nothing.
void CheckRelated(RuleContext& context, const xmlNode* root) {
    for (const xmlNode* related : Cfdi40Children(root, "CfdiRelacionados")) {
        const std::string type = AttributeOf(related, "TipoRelacion");
        if (!InCatalog(context, "cfdi_40_tipos_relaciones", type)) {
            context.sink.Refuse("CFDI40137", NodePath(related), "TipoRelacion",
                                CatalogKeyText(context, "c_TipoRelacion"), type);
        }
    }
}

}  // namespace

// CheckPresence runs even when the node is missing, since that is the case it looks for. The
// period and year checks read the node's attributes and run only when it exists.
void CheckCfdi40GlobalAndRelated(RuleContext& context) {
    const xmlNode* root = context.document.Root();
    const xmlNode* global = Cfdi40Child(root, "InformacionGlobal");
    CheckPresence(context, root, global);
    if (global != nullptr) {
        CheckPeriod(context, root, global);
        CheckYear(context, global);
    }
    CheckRelated(context, root);
}

// Pairs the check with the records of its codes. A code added to one of the helpers above needs a
// row here as well.
RuleFamily Cfdi40GlobalAndRelatedFamily() {
    return {CheckCfdi40GlobalAndRelated,
            {
                {"CFDI40130", Coverage::Checked, ""},
                {"CFDI40131", Coverage::Checked, ""},
                {"CFDI40132", Coverage::Checked, ""},
                {"CFDI40133", Coverage::Checked, ""},
                {"CFDI40134", Coverage::Checked, ""},
                {"CFDI40135", Coverage::Checked, ""},
                {"CFDI40136", Coverage::Checked,
                 "the current year is the stamping time's, in central Mexico time; never before "
                 "2019, the schema's lower bound"},
                {"CFDI40137", Coverage::Checked, ""},
            }};
}

}  // namespace cfdi33::validation
