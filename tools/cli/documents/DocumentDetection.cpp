/*
 * Parses a document and reports its kind, issuer and stamp. ReadTaxDocument turns the model's
 * DocumentError into a CliFailure; DetectDocument builds on it, refuses a document with a stamp
 * layout problem, then looks the kind up in kStampableKinds and fills in the details.
 */
#include "cli/documents/DocumentDetection.h"

#include "cli/failures/CliFailure.h"

#include "document/DocumentError.h"
#include "document/FiscalStampFields.h"
#include "document/TaxDocument.h"

namespace cfdi33::cli {

namespace {

struct StampableKind {
    document::DocumentKind kind;
    CFDI33::DocumentType type;
};

// The kinds the service stamps, of those the document model knows.
constexpr StampableKind kStampableKinds[] = {
    {document::DocumentKind::Cfdi33, CFDI33::CFDI_3_3},
    {document::DocumentKind::Cfdi40, CFDI33::CFDI_4_0},
    {document::DocumentKind::Retenciones10, CFDI33::CFDI_RETENCIONES_1_0},
};

}  // namespace

document::TaxDocument ReadTaxDocument(std::string_view xml) {
    try {
        return document::TaxDocument::Parse(xml);
    } catch (const document::DocumentError& error) {
        throw CliFailure(kExitLocalError, error.what());
    }
}

DetectedDocument DetectDocument(std::string_view xml) {
    const document::TaxDocument document = ReadTaxDocument(xml);
    // Comes before the kind is looked up, so a layout problem is reported even for a kind that is
    // not stampable.
    if (std::string problem = document.StampLayoutProblem(); !problem.empty())
        throw CliFailure(kExitLocalError, problem);
    for (const StampableKind& kind : kStampableKinds) {
        if (document.Kind() != kind.kind) continue;
        DetectedDocument detected;
        detected.Type = kind.type;
        detected.Label = document.Schema().name;
        // Points into the tree that document owns and is good only while document lives.
        const xmlNode* stamp = document.FiscalStamp();
        detected.Stamped = stamp != nullptr;
        // A stamp for which FindSchema finds nothing still sets Stamped but leaves StampUuid
        // empty, so test Stamped, not the UUID.
        if (stamp != nullptr && document::FindSchema(stamp) != nullptr)
            detected.StampUuid = document::ReadFiscalStamp(stamp).uuid;
        detected.IssuerRfc = document.IssuerRfc();
        return detected;
    }
    throw CliFailure(kExitLocalError, std::string("not a CFDI 3.3, CFDI 4.0 or Retenciones 1.0 "
                                                  "document, the kinds the service stamps (") +
                                          document.Schema().name + ")");
}

}  // namespace cfdi33::cli
