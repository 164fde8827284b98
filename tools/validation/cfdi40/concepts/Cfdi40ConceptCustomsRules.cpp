// InformacionAduanera of a Concepto or a Parte, and the Parte itself
// (CFDI40194 to CFDI40200). A customs document number is "YY  AA  PPPP
// NNNNNNN": the year of validation, the customs office (c_Aduana), the
// broker's licence (c_PatenteAduanal) and the office's numbering, which
// must not pass what c_NumPedimentoAduana allows that office, licence and
// year. Each catalog part is checked when its table has rows.
#include "document/XmlTreeReading.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptAmountLimits.h"
#include "validation/cfdi40/concepts/Cfdi40ConceptChecks.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace cfdi33::validation {

namespace {

using document::AttributeOf;
using document::ChildElements;
using document::HasAttribute;

constexpr const char* kPedimentoNumbers = "cfdi_40_numeros_pedimento_aduana";

struct Pedimento {
    std::string year;     // two digits
    std::string office;   // two digits
    std::string licence;  // four digits
    std::string number;   // seven digits
};

bool DigitsAt(const std::string& text, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

bool ParsePedimento(const std::string& text, Pedimento& out) {
    // 2 + 2 spaces + 2 + 2 + 4 + 2 + 7
    if (text.size() != 21) return false;
    if (text.compare(2, 2, "  ") != 0 || text.compare(6, 2, "  ") != 0 ||
        text.compare(12, 2, "  ") != 0) {
        return false;
    }
    if (!DigitsAt(text, 0, 2) || !DigitsAt(text, 4, 2) || !DigitsAt(text, 8, 4) ||
        !DigitsAt(text, 14, 7)) {
        return false;
    }
    out = {text.substr(0, 2), text.substr(4, 2), text.substr(8, 4), text.substr(14, 7)};
    return true;
}

// The office's numbering is the last six digits; the first of the seven is
// the year's last digit.
bool WithinNumbering(const RuleContext& context, const Pedimento& pedimento) {
    const std::string year = std::to_string(2000 + std::atoi(pedimento.year.c_str()));
    const long sequence = std::atol(pedimento.number.substr(1).c_str());
    for (const CatalogRow& row : context.catalogs.Rows(kPedimentoNumbers)) {
        if (row.Get("aduana") == pedimento.office && row.Get("patente") == pedimento.licence &&
            row.Get("ejercicio") == year) {
            return sequence <= std::atol(row.Get("cantidad").c_str());
        }
    }
    return false;
}

// What the number breaks first; empty when it keeps every rule checked.
std::string PedimentoFault(const RuleContext& context, const Cfdi40Facts& facts,
                           const std::string& text) {
    Pedimento pedimento;
    if (!ParsePedimento(text, pedimento)) return "YY  AA  PPPP  NNNNNNN (two spaces apart)";
    const Catalogs& catalogs = context.catalogs;
    if (catalogs.HasData("cfdi_40_aduanas") &&
        catalogs.Find("cfdi_40_aduanas", pedimento.office, facts.catalog_date) == nullptr) {
        return "a customs office of c_Aduana";
    }
    // A broker's licence stays valid for the numbers issued under it, so
    // the licence is taken whatever its dates.
    if (catalogs.HasData("cfdi_40_patentes_aduanales") &&
        catalogs.FindAnyDate("cfdi_40_patentes_aduanales", pedimento.licence) == nullptr) {
        return "a licence of c_PatenteAduanal";
    }
    if (catalogs.HasData(kPedimentoNumbers) && !WithinNumbering(context, pedimento)) {
        return "a number within c_NumPedimentoAduana for the office, licence and year";
    }
    return "";
}

}  // namespace

void CheckCustomsEntries(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* owner,
                         const char* rules_code, const char* foreign_trade_code) {
    for (const xmlNode* entry : ChildElements(owner, kCfdi40Namespace, "InformacionAduanera")) {
        if (!HasAttribute(entry, "NumeroPedimento")) continue;
        const std::string number = AttributeOf(entry, "NumeroPedimento");
        const std::string fault = PedimentoFault(context, facts, number);
        if (!fault.empty()) {
            RefuseAt(context, rules_code, entry, "NumeroPedimento", fault, number);
        }
        if (facts.has_foreign_trade) {
            RefuseAt(context, foreign_trade_code, entry, "NumeroPedimento",
                     "absent with the Comercio Exterior complement", number);
        }
    }
}

void CheckConceptParts(RuleContext& context, const Cfdi40Facts& facts, const xmlNode* concept) {
    for (const xmlNode* part : ChildElements(concept, kCfdi40Namespace, "Parte")) {
        CheckProductKey(context, facts, part, "CFDI40196");
        const auto unit_value = DecimalAttribute(part, "ValorUnitario");
        if (unit_value && (unit_value->IsZero() || unit_value->IsNegative())) {
            RefuseAt(context, "CFDI40197", part, "ValorUnitario", "greater than 0",
                     AttributeOf(part, "ValorUnitario"));
        }
        const auto quantity = DecimalAttribute(part, "Cantidad");
        const auto amount = DecimalAttribute(part, "Importe");
        if (quantity && unit_value && amount) {
            const AmountLimits limits =
                ProductLimits(*quantity, *unit_value, LimitDecimals(*amount));
            if (!limits.Contains(*amount)) {
                RefuseAt(context, "CFDI40198", part, "Importe", limits.Describe(),
                         AttributeOf(part, "Importe"));
            }
        }
        CheckCustomsEntries(context, facts, part, "CFDI40199", "CFDI40200");
    }
}

std::vector<RuleRecord> Cfdi40ConceptCustomsRecords() {
    return {
        {"CFDI40194", Coverage::Partly,
         "format, c_Aduana and c_PatenteAduanal; the numbering against c_NumPedimentoAduana "
         "only with a catalog database; the year digit, which has exceptions, is not checked"},
        {"CFDI40195", Coverage::Checked, ""},
        {"CFDI40196", Coverage::NeedsCatalog,
         "by the 8-digit pattern and the filling guide's divisions without a catalog database"},
        {"CFDI40197", Coverage::Checked, ""},
        {"CFDI40198", Coverage::Checked, "limits to the decimals written in Importe, at most 6"},
        {"CFDI40199", Coverage::Partly, "as CFDI40194"},
        {"CFDI40200", Coverage::Checked, ""},
    };
}

}  // namespace cfdi33::validation
