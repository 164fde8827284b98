#include "Validator.h"

#include "DocumentDate.h"
#include "DocumentError.h"
#include "transforms/OriginalStrings.h"
#include "RuleContext.h"
#include "MatrixList.h"
#include "TaxDocument.h"
#include "transforms/TransformsFolder.h"

#include <optional>

namespace cfdi33::validation {
namespace {

// The catalogs are taken at the document's date; at the stamping date when
// Fecha is unreadable.
std::string CatalogDate(const document::TaxDocument& document, std::time_t now) {
    const std::string fecha = document.Date();
    if (document::ParseDocumentDate(fecha)) return fecha.substr(0, 10);
    return document::FormatCentralMexicoTime(now, "%Y-%m-%d");
}

// Every matrix of the list that applies, each family in its order; the sink
// sorts the findings into the rule book's order. A kind without a matrix of
// its own gets the schema (and whatever general checks apply to it) only.
void CheckMatrices(const document::TaxDocument& document, std::string_view xml,
                   const ValidationOptions& options, std::time_t now, const Catalogs& catalogs,
                   const TaxpayerRegistry* registry, const seal::OriginalStrings& transforms,
                   FindingSink& sink) {
    RuleContext context{document, catalogs, registry,    CatalogDate(document, now), now,
                        sink,     xml,      &transforms, options.check_seal};
    bool own_matrix = false;
    for (const MatrixEntry& matrix : Matrices()) {
        if (!AppliesTo(matrix, document)) continue;
        own_matrix = own_matrix || matrix.scope == MatrixScope::Document;
        for (const RuleFamily& family : matrix.families)
            if (family.check) family.check(context);
    }
    if (!own_matrix)
        sink.Note(std::string("the ") + document.Schema().name +
                  " matrix is not checked: schema only");
}

}  // namespace

Validator::~Validator() = default;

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

    if (!schemas_->Covers(document->Kind())) {
        sink.Note(std::string("no schema shipped for ") + kind + ": its structure is not checked");
    } else {
        std::vector<std::string> notes;
        const std::vector<SchemaError> errors =
            schemas_->Validate(document->Kind(), document->Tree(), &notes);
        for (std::string& note : notes) sink.Note(std::move(note));
        for (const SchemaError& error : errors)
            sink.Refuse("301", error.node, "", "valid against the schema", error.message);
        // A provider answers the structure first; the rules read a tree that
        // has it.
        if (!errors.empty()) return std::move(sink).TakeReport(kind);
    }

    const std::time_t now = options.now ? *options.now : std::time(nullptr);
    CheckMatrices(*document, xml, options, now, *catalogs_, registry_.get(), *transforms_, sink);
    return std::move(sink).TakeReport(kind);
}

}  // namespace cfdi33::validation
