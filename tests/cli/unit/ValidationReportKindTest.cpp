#include "cli/batch/ValidationReportMessage.h"
#include "cli/output/DocumentTypeWireName.h"
#include "cli/output/Record.h"
#include "cli/output/ValidationRecord.h"

#include "document/DocumentSchema.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace cfdi33::testing {
namespace {

using namespace cfdi33::cli;
using document::DocumentKind;

std::optional<DocumentKind> KindAt(size_t position) {
    if (position == document::kDocumentKindCount) return std::nullopt;
    return static_cast<DocumentKind>(position);
}

// A report made in a worker process names its document's kind in the tool
// as it did where it was made, and a text that was no document none.
TEST(ValidationReportKind, CrossesTheWorkerMessage) {
    for (size_t position = 0; position <= document::kDocumentKindCount; ++position) {
        validation::ValidationReport report;
        report.document_kind = KindAt(position);
        report.kind = report.document_kind ? document::SchemaOf(*report.document_kind).name : "";
        report.findings.push_back(
            {"CFDI40108", "message", "/cfdi:Comprobante", "SubTotal", "1", "2"});
        MessageWriter writer;
        WriteReport(writer, report);
        const std::string bytes = writer.Take();
        MessageReader reader(bytes);
        const validation::ValidationReport read = ReadReport(reader);
        EXPECT_EQ(read.document_kind, report.document_kind) << position;
        EXPECT_EQ(read.kind, report.kind) << position;
        ASSERT_EQ(read.findings.size(), 1u);
        EXPECT_EQ(read.findings[0].attribute, "SubTotal");
    }
}

TEST(ValidationReportKind, AKindPastTheKnownOnesIsRefused) {
    MessageWriter writer;
    writer.Text("CFDI 4.0").Count(document::kDocumentKindCount + 1).Count(0).Count(0).Count(0);
    const std::string bytes = writer.Take();
    MessageReader reader(bytes);
    EXPECT_THROW(ReadReport(reader), std::runtime_error);
}

// The JSON "type" comes from the kind the report carries, not from its label,
// and names each kind as the label the document readers give it would.
TEST(ValidationReportKind, JsonTypeIsTheKindsWireName) {
    for (size_t position = 0; position <= document::kDocumentKindCount; ++position) {
        const std::optional<DocumentKind> kind = KindAt(position);
        const std::string label = kind ? document::SchemaOf(*kind).name : "";
        EXPECT_EQ(DocumentTypeWireName(kind), DocumentTypeWireName(label)) << label;

        validation::ValidationReport report;
        report.document_kind = kind;
        Record record;
        AddReportFields(record, report);
        const Value* type = FindField(record, "type");
        ASSERT_NE(type, nullptr);
        const std::string wire = DocumentTypeWireName(kind);
        if (wire.empty())
            EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(type->Get())) << label;
        else
            EXPECT_EQ(std::get<std::string>(type->Get()), wire) << label;
    }
    EXPECT_EQ(DocumentTypeWireName(DocumentKind::Cfdi40), "CFDI_4_0");
    EXPECT_EQ(DocumentTypeWireName(DocumentKind::Retenciones10), "CFDI_RETENCIONES_1_0");
    EXPECT_EQ(DocumentTypeWireName(DocumentKind::FiscalStamp11), "");
}

}  // namespace
}  // namespace cfdi33::testing
