/*
 * Looks up the status codes in an already flattened acknowledgement and writes their meanings
 * beside them. ExplainAuthorityCodes takes the root's name from "document", and Explain walks the
 * fields and nested lists with that name, since the same key draws on different tables in
 * different documents. kCodedFields ties a document and key to a lookup, and the refusals are
 * summed on the way back. The record is changed in place, so a second call on it would add the
 * meanings again.
 */
#include "cli/documents/AuthorityCodes.h"

#include <cstring>
#include <string>

namespace cfdi33::cli {

namespace {

struct Code {
    const char* code;
    const char* meaning;
    bool refused;
};

// EstatusUUID of a cancellation acknowledgement (Acuse).
constexpr Code kCancellationCodes[] = {
    {"201", "the cancellation request was received", false},
    {"202", "the document had already been cancelled", false},
    {"203", "the document does not belong to the issuer that asks for its cancellation", true},
    {"205", "the authority knows no document with this UUID", true},
    {"708", "the authority could not be reached", true},
};

// EstatusUUID and CodEstatus of the answer acknowledgement (AcuseAceptacionRechazo).
constexpr Code kAnswerCodes[] = {
    {"1000", "the answer was received", false},
    {"1001", "no cancellation request waits for an answer on this UUID", true},
    {"1002", "an answer to this cancellation request had already been received", true},
    {"1003", "the signature does not belong to the receiver of the document", true},
    {"1004", "there is more than one cancellation request for this UUID", true},
    {"1005", "the authority knows no document with this UUID", true},
    {"1006", "the number of answers allowed was exceeded", true},
};

// CodEstatus of the pending-requests document (AcusePeticionesPendientes).
constexpr Code kPendingCodes[] = {
    {"1100", "the pending requests were listed", false},
    {"1101", "no cancellation request waits for this receiver's answer", false},
    {"300", "the user is not valid", true},
    {"301", "the request is not well-formed XML", true},
    {"302", "the seal is malformed", true},
    {"304", "the certificate is revoked or expired", true},
    {"305", "the certificate is not valid", true},
};

// Estado of the status document (ConsultaResult).
constexpr Code kStateCodes[] = {
    {"Vigente", "the document is valid (not cancelled)", false},
    {"Cancelado", "the document is cancelled", false},
    {"No Encontrado", "the authority knows no document with these values", true},
};

// N is deduced, so tables of different lengths share this search. The match is exact, and the
// entry returned lies in a constant table, so the pointer stays good; null means an unknown code.
template <size_t N>
const Code* Find(const Code (&table)[N], const std::string& code) {
    for (const Code& entry : table) {
        if (code == entry.code) return &entry;
    }
    return nullptr;
}

struct CodedField {
    const char* document;  // root element
    const char* field;
    const Code* (*lookup)(const std::string&);
};

const Code* Cancellation(const std::string& c) { return Find(kCancellationCodes, c); }
const Code* Answer(const std::string& c) { return Find(kAnswerCodes, c); }
const Code* Pending(const std::string& c) { return Find(kPendingCodes, c); }
const Code* State(const std::string& c) { return Find(kStateCodes, c); }

// The keys are those AuthorityFieldKey gives, not the authority's names: EstatusUUID is looked for
// as "uuid_status". A key changed there must change here too, or the field silently gets no
// meaning.
constexpr CodedField kCodedFields[] = {
    {"Acuse", "uuid_status", Cancellation},
    {"AcuseAceptacionRechazo", "uuid_status", Answer},
    {"AcuseAceptacionRechazo", "status_code", Answer},
    {"AcusePeticionesPendientes", "status_code", Pending},
    {"ConsultaResult", "state", State},
};

// The reader has made numbers of numeric codes, so 201 is turned back into "201" to match the
// tables. Null gives an empty text, which no table holds, so an empty code counts as a refusal.
std::string Text(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value.Get())) return *text;
    if (const auto* number = std::get_if<int64_t>(&value.Get())) return std::to_string(*number);
    return {};
}

size_t Explain(Record& record, const std::string& document) {
    size_t refused = 0;
    for (size_t i = 0; i < record.size(); ++i) {
        if (auto* list = std::get_if<std::vector<Record>>(&record[i].second.Get())) {
            for (Record& item : *list) refused += Explain(item, document);
            continue;
        }
        for (const CodedField& coded : kCodedFields) {
            if (document != coded.document || record[i].first != coded.field) continue;
            const Code* code = coded.lookup(Text(record[i].second));
            const std::string meaning =
                code != nullptr ? code->meaning : "a code of no known meaning";
            if (code == nullptr || code->refused) ++refused;
            record.insert(record.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          {record[i].first + "_meaning", meaning});
            // Steps over the meaning just inserted: a code at index 2 has its meaning at 3, and
            // the loop goes on at 4.
            ++i;
            break;
        }
    }
    return refused;
}

}  // namespace

size_t ExplainAuthorityCodes(Record& acknowledgement) {
    const Value* document = FindField(acknowledgement, "document");
    if (document == nullptr) return 0;
    // For XML that could not be parsed "document" is null and its text empty; no coded field
    // matches, so the result is 0 although nothing was read.
    return Explain(acknowledgement, Text(*document));
}

}  // namespace cfdi33::cli
