// The status query of "CFDI_3_3_CANCELACION_CONSULTA_CFDI": the authority's
// printed-expression form "?re=ISSUER&rr=RECEIVER&tt=TOTAL&id=UUID".
#ifndef CFDI33_TOOLS_SANDBOX_STATUSQUERY_H
#define CFDI33_TOOLS_SANDBOX_STATUSQUERY_H

#include <string>

namespace cfdi33::sandbox {

struct StatusQuery {
    std::string issuer_rfc;    // re
    std::string receiver_rfc;  // rr
    std::string total;         // tt
    std::string uuid;          // id
};

// Anything before the first '?' (such as the verification site's address) is
// ignored; '&amp;' counts as '&', and '%XX' escapes are decoded. Throws
// RequestRejected (SBX207) when one of the four values is missing.
StatusQuery ParseStatusQuery(const std::string& text);

// Totals compare as amounts: "3300.00" and "0000003300.000000" are the same.
bool SameTotal(const std::string& a, const std::string& b);

}  // namespace cfdi33::sandbox

#endif
