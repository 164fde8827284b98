/*
 * Maps the authority's names to output keys in three steps, each the fallback of the one before:
 * AuthorityListKey tries kListKeys, AuthorityFieldKey tries kKeys, and SnakeCase converts what is
 * in neither. Table matches are exact, case included.
 */
#include "cli/documents/AuthorityFieldNames.h"

#include <utility>

namespace cfdi33::cli {

namespace {

constexpr std::pair<const char*, const char*> kKeys[] = {
    {"CodEstatus", "status_code"},
    {"CodigoEstatus", "query_status"},
    {"EsCancelable", "cancellable"},
    {"Estado", "state"},
    {"EstatusCancelacion", "cancellation_status"},
    {"EstatusUUID", "uuid_status"},
    {"Fecha", "date"},
    {"FechaSolicitud", "requested_at"},
    {"FolioSustitucion", "replacement_uuid"},
    {"Motivo", "reason"},
    {"Respuesta", "answer"},
    {"RfcEmisor", "issuer_rfc"},
    {"RfcReceptor", "receiver_rfc"},
    {"RfcPacEnviaSolicitud", "pac_rfc"},
    {"UUID", "uuid"},
    {"ValidacionEFOS", "efos_validation"},
};

// Searched before kKeys, which lets "UUID" be "requests" as a list and "uuid" as a field.
constexpr std::pair<const char*, const char*> kListKeys[] = {
    {"Folios", "uuid_results"},
    {"UUID", "requests"},
};

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string SnakeCase(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsUpper(c) && i > 0) {
            const char before = name[i - 1];
            // Splits an acronym from the word after it: in "UUIDFiscal" the F follows a capital
            // and precedes a small letter, giving "uuid_fiscal"; in "EstatusUUID" only the first
            // U, after a small letter, gets an underscore.
            const bool ends_acronym =
                IsUpper(before) && i + 1 < name.size() && name[i + 1] >= 'a' && name[i + 1] <= 'z';
            if (IsLowerOrDigit(before) || ends_acronym) out += '_';
        }
        out += IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

std::string AuthorityFieldKey(const std::string& name) {
    for (const auto& [authority, key] : kKeys) {
        if (name == authority) return key;
    }
    return SnakeCase(name);
}

std::string AuthorityListKey(const std::string& name) {
    for (const auto& [authority, key] : kListKeys) {
        if (name == authority) return key;
    }
    return AuthorityFieldKey(name);
}

}  // namespace cfdi33::cli
