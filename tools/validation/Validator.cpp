#include "validation/Validator.h"

#include "document/DocumentDate.h"
#include "document/DocumentError.h"
#include "document/TaxDocument.h"
#include "seal/transforms/OriginalStrings.h"
#include "seal/transforms/TransformsFolder.h"
#include "validation/MatrixList.h"
#include "validation/checks/RuleContext.h"
#include "validation/general/DraftDocument.h"
#include "validation/general/ReceivedStamp.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace cfdi33::validation {
namespace {

// The catalogs are taken at the document's date; at the stamping date when
// Fecha is unreadable.
std::string CatalogDate(const document::TaxDocument& document, std::time_t now) {
    // A Fecha of 2024-05-03T12:00:00 gives 2024-05-03, the form the catalogs compare; the fallback
    // prints the same form, in Central Mexico time.
    const std::string fecha = document.Date();
    if (document::ParseDocumentDate(fecha)) return fecha.substr(0, 10);
    return document::FormatCentralMexicoTime(now, "%Y-%m-%d");
}

// A received document's stamping time is its stamp's; anything else is
// judged at the time given, or now.
std::time_t StampingTimeFor(const xmlNode* own_stamp, const ValidationOptions& options) {
    if (const auto stamped = StampingTime(own_stamp)) return *stamped;
    return options.now ? *options.now : std::time(nullptr);
}

// Every matrix of the list that applies, each family in its order; the sink
// sorts the findings into the rule book's order. A kind without a matrix of
// its own gets the schema and whatever general checks apply to it.
void CheckMatrices(RuleContext& context) {
    bool own_matrix = false;
    bool general = false;
    for (const MatrixEntry& matrix : Matrices()) {
        if (!AppliesTo(matrix, context.document)) continue;
        own_matrix = own_matrix || matrix.scope == MatrixScope::Document;
        general = general || matrix.scope == MatrixScope::GeneralChecks;
        for (const RuleFamily& family : matrix.families)
            if (family.check) family.check(context);
    }
    if (!own_matrix)
        context.sink.Note(
            std::string("the ") + context.document.Schema().name +
            " matrix is not checked: " + (general ? "general checks only" : "schema only"));
}

// A rule's finding on an attribute the schema found missing reads an empty
// value that is not there: the 301 already answers it.
void DropFindingsOnMissingAttributes(const std::vector<SchemaError>& errors,
                                     ValidationReport& report) {
    auto on_missing = [&](const Finding& finding) {
        if (finding.code == "301" || !finding.found.empty()) return false;
        for (const SchemaError& error : errors)
            if (!error.missing_attribute.empty() && error.node == finding.node &&
                error.missing_attribute == finding.attribute)
                return true;
        return false;
    };
    report.findings.erase(
        std::remove_if(report.findings.begin(), report.findings.end(), on_missing),
        report.findings.end());
}

}  // namespace

Validator::~Validator() = default;

// The constructor is private, so make_shared cannot reach it. Empty folder or built-in database
// settings fall back to the defaults, while a null registry is kept as it is and handed on as a
// null pointer.
std::shared_ptr<const Validator> Validator::Create(const ValidatorSetup& setup) {
    auto validator = std::shared_ptr<Validator>(new Validator());
    validator->schemas_ = SchemaSet::Load(setup.schema_folder.empty() ? SchemaSet::DefaultFolder()
                                                                      : setup.schema_folder);
    validator->catalogs_ = Catalogs::Load(
        setup.builtin_catalogs.empty() ? Catalogs::DefaultDatabase() : setup.builtin_catalogs,
        setup.user_catalogs);
    validator->registry_ = setup.registry;
    validator->transforms_ = std::make_shared<seal::OriginalStrings>(
        setup.transforms_folder.empty() ? seal::DefaultTransformsFolder()
                                        : setup.transforms_folder);
    return validator;
}

ValidationReport Validator::Validate(std::string_view xml, const ValidationOptions& options) const {
    FindingSink sink;
    std::optional<document::TaxDocument> document;
    try {
        document.emplace(document::TaxDocument::Parse(xml));
    } catch (const document::DocumentError& error) {
        sink.Refuse("301", "", "", "well-formed UTF-8 XML of a known kind, without DOCTYPE",
                    error.what());
        return std::move(sink).TakeReport("");
    }
    const std::string kind = document->Schema().name;
    const bool review = options.checked_for == CheckedFor::Review;
    const bool draft = review && IsDraft(*document);

    std::vector<SchemaError> errors;
    if (!schemas_->Covers(document->Kind())) {
        sink.Note(std::string("no schema shipped for ") + kind + ": its structure is not checked");
    } else {
        std::vector<std::string> notes;
        // A draft's schema is checked as if sealed: the seal's three
        // attributes are all it lacks for being a draft.
        const handles::XmlDocPtr sealed_shape = draft ? SealedShapeOf(*document) : nullptr;
        errors = schemas_->Validate(document->Kind(), draft ? sealed_shape.get() : document->Tree(),
                                    &notes);
        for (std::string& note : notes) sink.Note(std::move(note));
        // The structure is answered first (301 leads the rule book), but the
        // rules still read the tree: a missing or misplaced node does not
        // hide what the values break. A rule's finding on an attribute the
        // schema found missing is dropped below.
        for (const SchemaError& error : errors)
            sink.Refuse("301", error.node, "", "valid against the schema", error.message);
    }

    const xmlNode* own_stamp = review ? OwnStamp(*document) : nullptr;
    const std::time_t now = StampingTimeFor(own_stamp, options);
    RuleContext context{*document,
                        *catalogs_,
                        registry_.get(),
                        CatalogDate(*document, now),
                        now,
                        sink,
                        xml,
                        transforms_.get(),
                        options.check_seal,
                        draft,
                        own_stamp,
                        &options.stamp_certificates};
    CheckMatrices(context);
    ValidationReport report = std::move(sink).TakeReport(kind);
    report.document_kind = document->Kind();
    DropFindingsOnMissingAttributes(errors, report);
    return report;
}

}  // namespace cfdi33::validation
