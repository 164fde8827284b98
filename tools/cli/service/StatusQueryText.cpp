/*
 * Builds the status query from four plain values, which can also be taken from a stamped document.
 * StatusQueryFromDocument looks for the stamp before it reads the other values, so an unstamped
 * document is refused for that reason first. Encoding happens only in BuildStatusQuery, so its
 * input must not be encoded already, or each '%' would be escaped again.
 */
#include "cli/service/StatusQueryText.h"

#include "cli/documents/DocumentDetection.h"
#include "cli/failures/CliFailure.h"

#include <cstdio>

namespace cfdi33::cli {

namespace {

std::string PercentEncode(const std::string& value) {
    std::string out;
    // The bytes are taken as unsigned so that one above 0x7F prints as two hex digits: '&' becomes
    // "%26", and "Ñ" in UTF-8 becomes "%C3%91".
    for (const unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

std::string BuildStatusQuery(const StatusQueryValues& values) {
    return "?re=" + PercentEncode(values.issuer_rfc) + "&rr=" + PercentEncode(values.receiver_rfc) +
           "&tt=" + PercentEncode(values.total) + "&id=" + PercentEncode(values.uuid);
}

StatusQueryValues StatusQueryFromDocument(std::string_view stamped_xml) {
    const DetectedDocument detected = DetectDocument(stamped_xml);
    if (!detected.Stamped)
        throw CliFailure(kExitLocalError, "the document carries no fiscal stamp");
    const document::TaxDocument document = ReadTaxDocument(stamped_xml);
    StatusQueryValues values;
    values.uuid = detected.StampUuid;
    values.issuer_rfc = document.IssuerRfc();
    values.receiver_rfc = document.ReceiverRfc();
    values.total = document.Total();
    if (values.issuer_rfc.empty() || values.receiver_rfc.empty() || values.total.empty()) {
        throw CliFailure(kExitLocalError,
                         "the document lacks its issuer RFC, receiver RFC or total");
    }
    return values;
}

}  // namespace cfdi33::cli
