/*
 * Joins the general checks written here with the two embedded tables into one list, built on first
 * use and kept for the life of the program. A rule's order is its index in that list, and lookups
 * by code and the sorting of findings both rest on it. Malformed tables and duplicate codes throw
 * while the list or its index is being built, so they surface at the first lookup rather than as a
 * wrong message.
 */
#include "findings/RuleBook.h"

#include "findings/EmbeddedRules.h"

#include <map>
#include <stdexcept>

namespace cfdi33::validation {
namespace {

// The checks a provider makes before the matrices, with the messages the
// authority's stamping codes carry (rules/README.md, "General checks").
std::vector<RuleRow> GeneralRules() {
    // Fills the fields that all general rows share. The order of 0 is a placeholder until
    // LoadRules numbers the whole list.
    auto row = [](const char* code, const char* node, const char* attribute, const char* condition,
                  const char* message, const char* needs) {
        return RuleRow{Matrix::General,     code, node, attribute, condition, message, needs,
                       "providers' tables", 0};
    };
    return {
        row("301", "Comprobante", "",
            "The document is well-formed XML, UTF-8, without DOCTYPE, and valid against the schema "
            "of its kind and of every complement it carries.",
            "XML mal formado", "none"),
        row("302", "Comprobante", "Sello",
            "The Sello is base64 of an RSA signature that verifies over the cadena original with "
            "the public key of Certificado.",
            "Sello mal formado o inválido", "cadena original transform"),
        row("303", "Comprobante", "Certificado",
            "The RFC in the certificate's subject is Emisor@Rfc.", "Sello no corresponde a emisor",
            "none"),
        row("304", "Comprobante", "Certificado", "The certificate is not revoked at Fecha.",
            "Certificado revocado o caduco", "authority's certificate status"),
        row("305", "Comprobante", "Fecha", "Fecha lies within the certificate's validity.",
            "La fecha de emisión no está dentro de la vigencia del CSD del Emisor", "none"),
        row("306", "Comprobante", "Certificado",
            "The certificate is a CSD (digital signature and non-repudiation only), not a FIEL.",
            "El certificado no es de tipo CSD", "none"),
        row("307", "Complemento", "TimbreFiscalDigital",
            "The document carries no TimbreFiscalDigital.", "El CFDI contiene un timbre previo",
            "none"),
        row("308", "Comprobante", "Certificado",
            "The certificate was issued by one of the authority's certificate authorities.",
            "Certificado no expedido por el SAT", "authority's CA certificates"),
        row("401", "Comprobante", "Fecha",
            "Fecha is at most 72 hours before the stamping time and at most 5 minutes after it.",
            "Fecha y hora de generación fuera de rango", "stamping clock"),
        row("402", "Emisor", "Rfc",
            "The issuer's RFC is in the authority's list of taxpayers (l_LCO).",
            "RFC del emisor no se encuentra en el régimen de contribuyentes", "l_LCO"),
        row("403", "Comprobante", "Fecha", "Fecha is after 2012-01-01.",
            "La fecha de emisión no es posterior al 01 de enero de 2012", "none"),
    };
}

// Keeps empty fields, which the column count in AppendTable relies on: "a\t\tb" gives three
// fields, the middle one empty, and an empty line gives one empty field. The last field is pushed
// before the return, so text after the final separator is not lost.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const auto end = line.find(separator, start);
        fields.push_back(
            line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// code node attribute condition message needs sources agreement sat_validation_text
void AppendTable(Matrix matrix, const std::string& text, const char* name,
                 std::vector<RuleRow>& rules) {
    const std::vector<std::string> lines = Split(text, '\n');
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        // Tables with CRLF line ends would otherwise carry a '\r' in their last column, and a
        // blank line would not be seen as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 9)
            throw std::logic_error(std::string(name) + " line " + std::to_string(i + 1) + ": " +
                                   std::to_string(fields.size()) + " columns, 9 expected");
        // The columns for sources (6) and sat_validation_text (8) are read but not kept, which is
        // why the index jumps from 5 to 7.
        rules.push_back(RuleRow{matrix, fields[0], fields[1], fields[2], fields[3], fields[4],
                                fields[5], fields[7], 0});
    }
}

std::vector<RuleRow> LoadRules() {
    std::vector<RuleRow> rules = GeneralRules();
    // The tables are in the matrices' own order, which is the order a
    // provider checks: CFDI40222 and the ten-character CFDI1402xx rows after
    // CFDI40221, CFDI40999 last.
    AppendTable(Matrix::Cfdi40, kCfdi40RulesTsv, "cfdi40-rules.tsv", rules);
    AppendTable(Matrix::Pagos20, kPagos20RulesTsv, "pagos20-rules.tsv", rules);
    // Numbering waits until all three groups are in place, so it runs through them without a gap:
    // the eleven general rules take 0 to 10 and the first CFDI 4.0 row takes 11. Sorting or
    // filtering the list after this would break RuleFor.
    for (size_t i = 0; i < rules.size(); ++i) rules[i].order = i;
    return rules;
}

// The transparent std::less<> lets RuleFor search with a string_view without building a string. A
// code must be unique across all the matrices, not just within its own, since a lookup names no
// matrix.
std::map<std::string, size_t, std::less<>> IndexByCode(const std::vector<RuleRow>& rules) {
    std::map<std::string, size_t, std::less<>> index;
    for (const RuleRow& rule : rules)
        if (!index.emplace(rule.code, rule.order).second)
            throw std::logic_error("rule " + rule.code + " listed twice");
    return index;
}

}  // namespace

// The list never changes after it is built, so references to its rows stay valid while the program
// runs. Initialization of a local static is thread-safe in C++.
const std::vector<RuleRow>& AllRules() {
    static const std::vector<RuleRow> rules = LoadRules();
    return rules;
}

const RuleRow& RuleFor(std::string_view code) {
    static const auto index = IndexByCode(AllRules());
    const auto found = index.find(code);
    if (found == index.end())
        throw std::logic_error("no rule " + std::string(code) + " in the rule book");
    // The index stores a rule's order, which serves directly as its place in the list.
    return AllRules()[found->second];
}

}  // namespace cfdi33::validation
