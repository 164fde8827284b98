#include "Validator.h"

#include "DocumentDate.h"
#include "DocumentError.h"
#include "general/GeneralChecks.h"
#include "transforms/OriginalStrings.h"
#include "RuleContext.h"
#include "RuleFamilies.h"
#include "TaxDocument.h"
#include "transforms/TransformsFolder.h"
#include "XmlTreeReading.h"

#include <optional>

namespace cfdi33::validation {
namespace {

using document::DocumentKind;

constexpr const char* kPagos20Namespace = "http://www.sat.gob.mx/Pagos20";
constexpr const char* kNomina12Namespace = "http://www.sat.gob.mx/nomina12";

// The catalogs are taken at the document's date; at the stamping date when
// Fecha is unreadable.
std::string CatalogDate(const document::TaxDocument& document, std::time_t now) {
    const std::string fecha = document.Date();
    if (document::ParseDocumentDate(fecha)) return fecha.substr(0, 10);
    return document::FormatCentralMexicoTime(now, "%Y-%m-%d");
}

bool HasComplement(const document::TaxDocument& document, const char* ns) {
    for (const xmlNode* complement : document.Complements())
        for (const xmlNode* child = complement->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE && document::NamespaceOf(child) == ns) return true;
    return false;
}

// Whatever its type: a document of another type that carries the payment
// complement is refused by the complement's own rules (CRP20101).
bool IsPayment(const document::TaxDocument& document) {
    return HasComplement(document, kPagos20Namespace);
}

void NoteCatalogsWithoutData(const Catalogs& catalogs, FindingSink& sink) {
    if (!catalogs.HasData("c_CodigoPostal"))
        sink.Note(
            "c_CodigoPostal checked by its pattern only: no catalog database given (--catalogs)");
    if (!catalogs.HasData("c_ClaveProdServ"))
        sink.Note(
            "c_ClaveProdServ checked by its pattern and division only: no catalog database given "
            "(--catalogs)");
}

void CheckCfdi40(const document::TaxDocument& document, std::string_view xml,
                 const ValidationOptions& options, std::time_t now, const Catalogs& catalogs,
                 const TaxpayerRegistry* registry, const seal::OriginalStrings& transforms,
                 FindingSink& sink) {
    if (options.check_seal)
        CheckIssuerCertificate(document, xml, transforms, sink);
    else
        sink.Note("the seal and certificate checks (302 to 308) are off");
    CheckEarlierStamp(document, sink);
    CheckDateWindow(document, now, sink);
    CheckIssuerListed(document, registry, sink);
    NoteCatalogsWithoutData(catalogs, sink);

    RuleContext context{document, catalogs, registry, CatalogDate(document, now), now, sink};
    CheckCfdi40Header(context);
    CheckCfdi40Concepts(context);
    if (IsPayment(document)) CheckPagos20(context);
    if (HasComplement(document, kNomina12Namespace))
        sink.Note(
            "the Nómina 1.2 matrix is not checked: its complement is checked by its schema only");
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

    if (document->Kind() != DocumentKind::Cfdi40) {
        sink.Note(std::string("the ") + kind + " matrix is not checked: schema only");
        return std::move(sink).TakeReport(kind);
    }
    const std::time_t now = options.now ? *options.now : std::time(nullptr);
    CheckCfdi40(*document, xml, options, now, *catalogs_, registry_.get(), *transforms_, sink);
    return std::move(sink).TakeReport(kind);
}

}  // namespace cfdi33::validation
