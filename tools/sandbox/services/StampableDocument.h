// Reads a document sent for stamping and checks it against the rules the
// sandbox enforces before it issues a stamp.
#ifndef CFDI33_TOOLS_SANDBOX_STAMPABLEDOCUMENT_H
#define CFDI33_TOOLS_SANDBOX_STAMPABLEDOCUMENT_H

#include <string>

namespace cfdi33::sandbox {

struct StampableDocument {
    std::string document_type;  // wire name: "CFDI_3_3", "CFDI_4_0", "CFDI_RETENCIONES_1_0"
    std::string seal;
    std::string certificate_number;
    std::string issuer_rfc;
    std::string receiver_rfc;
    std::string total;         // as written in the document
    double total_mxn = 0;      // total converted with the document's exchange rate
    std::string voucher_type;  // TipoDeComprobante; "RET" for withholdings
};

// True for the three wire names of documents that can be stamped.
bool IsStampableType(const std::string& document_type);

// Throws RequestRejected naming the first rule the document breaks.
StampableDocument ReadStampableDocument(const std::string& document_type, const std::string& xml);

}  // namespace cfdi33::sandbox

#endif
