/*
 * Checks what holds for a document whatever its matrix: its certificate and seal, stamps already
 * in it, its date and its issuer's listing. GeneralFamilies ties each check to the codes it
 * decides, and each check takes what it needs from the RuleContext and reports to its sink. The
 * checks do not depend on one another's results. Date checking has two routes: the zone of the
 * place of issue when it is known, otherwise central time, with wider limits for a Fecha written
 * without an offset.
 */
#include "validation/general/GeneralChecks.h"

#include "document/DocumentDate.h"
#include "document/DocumentError.h"
#include "document/XmlTreeReading.h"
#include "seal/SealVerification.h"
#include "seal/credentials/CsdCredentials.h"
#include "seal/shared/SealError.h"
#include "seal/transforms/OriginalStrings.h"
#include "validation/findings/NodePath.h"
#include "validation/general/ReceivedStamp.h"
#include "validation/values/Cfdi40LocalTime.h"
#include "validation/values/PlaceOfIssueZone.h"

#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace cfdi33::validation {
namespace {

// Findings about the root use this fixed path instead of calling NodePath, so it has to match the
// spelling NodePath gives the root.
constexpr const char* kRoot = "/cfdi:Comprobante";
// The organisation of every certificate authority of the tax authority,
// production ("AC DEL SERVICIO DE ADMINISTRACION TRIBUTARIA") and test ("AC UAT").
constexpr const char* kAuthorityOrganisation = "SERVICIO DE ADMINISTRACION TRIBUTARIA";
// The authority's certificate authorities have written its name in two ways:
// the current ones in capitals without accents, the earlier ones (whose CSDs
// sealed the invoices of 2017 to about 2019, still received and audited) as
// it is spelt.
constexpr const char* kAuthorityOrganisations[] = {kAuthorityOrganisation,
                                                   "Servicio de Administraci\xc3\xb3n Tributaria"};

// The comparison is exact, byte for byte: another mix of capitals or accents is a different
// organisation.
bool IsAuthorityOrganisation(const std::string& organisation) {
    for (const char* name : kAuthorityOrganisations)
        if (organisation == name) return true;
    return false;
}

std::string FormatTime(std::time_t time) {
    return document::FormatCentralMexicoTime(time, "%Y-%m-%dT%H:%M:%S");
}

// Returns the first organisation entry of the issuer's name as UTF-8, the encoding the accented
// name above is written in. An issuer without that entry, or with one that cannot be converted,
// gives an empty string, which matches no authority and so leads to 308.
std::string IssuerOrganisation(X509* certificate) {
    const X509_NAME* issuer = X509_get_issuer_name(certificate);
    const int index = X509_NAME_get_index_by_NID(issuer, NID_organizationName, -1);
    if (index < 0) return {};
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(issuer, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0) return {};
    std::string text(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
    // ASN1_STRING_to_UTF8 allocates the buffer and leaves it to the caller; the issuer name and
    // its entry still belong to the certificate and must not be freed.
    OPENSSL_free(utf8);
    return text;
}

// A CSD signs and nothing else; a FIEL may also encipher and agree keys.
bool IsSealCertificate(X509* certificate) {
    // OpenSSL answers UINT32_MAX for a certificate without the key usage extension. The test is
    // for equality, not for the two bits being present: 0x80 + 0x40 = 0xC0 passes, while 0xE0,
    // which adds keyEncipherment, does not.
    const uint32_t usage = X509_get_key_usage(certificate);
    return usage != UINT32_MAX && usage == (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION);
}

std::string UsageText(X509* certificate) {
    const uint32_t usage = X509_get_key_usage(certificate);
    // This has to come before the loop, since UINT32_MAX has every bit set and would list all the
    // names. A usage of 0xC0 gives "digitalSignature, nonRepudiation".
    if (usage == UINT32_MAX) return "no key usage";
    std::string text;
    const std::pair<uint32_t, const char*> names[] = {{KU_DIGITAL_SIGNATURE, "digitalSignature"},
                                                      {KU_NON_REPUDIATION, "nonRepudiation"},
                                                      {KU_KEY_ENCIPHERMENT, "keyEncipherment"},
                                                      {KU_DATA_ENCIPHERMENT, "dataEncipherment"},
                                                      {KU_KEY_AGREEMENT, "keyAgreement"},
                                                      {KU_KEY_CERT_SIGN, "keyCertSign"},
                                                      {KU_CRL_SIGN, "cRLSign"}};
    for (const auto& [bit, name] : names)
        if (usage & bit) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

}  // namespace

void CheckIssuerCertificate(const document::TaxDocument& document, std::string_view xml,
                            const seal::OriginalStrings& transforms, FindingSink& sink) {
    // Recorded before anything can return, so 304 is reported as unchecked even when the
    // certificate cannot be read.
    sink.NotChecked("304", "revocation needs the authority's certificate status service");
    const std::string base64 = document.CertificateBase64();
    const auto certificate = seal::Certificate::FromBase64(base64);
    if (!certificate) {
        // Without a certificate the seal cannot verify, and nothing else
        // about the certificate can be said.
        sink.Refuse("302", kRoot, "Certificado", "a base64 DER X.509 certificate",
                    base64.empty() ? std::string() : "not a certificate");
        return;
    }

    // The transforms work on a fresh tree parsed from the text, not on the tree the other rules
    // read. A SealError or DocumentError becomes a 302 with its message as what was found, so the
    // certificate checks below still run.
    try {
        const seal::VerificationCheck seal =
            seal::CheckIssuerSeal(document::TaxDocument::Parse(xml), *certificate, transforms);
        if (!seal.passed)
            sink.Refuse("302", kRoot, "Sello", "a seal that verifies over the cadena original",
                        seal.reason);
    } catch (const seal::SealError& error) {
        sink.Refuse("302", kRoot, "Sello", "a seal that verifies over the cadena original",
                    error.what());
    } catch (const document::DocumentError& error) {
        sink.Refuse("302", kRoot, "Sello", "a seal that verifies over the cadena original",
                    error.what());
    }

    const std::string issuer_rfc = document.IssuerRfc();
    if (certificate->Rfc() != issuer_rfc)
        sink.Refuse("303", kRoot, "Certificado", issuer_rfc, certificate->Rfc());

    // A Fecha that cannot be parsed gives no 305. Both ends of the certificate's validity count as
    // inside it.
    if (const auto fecha = document::ParseDocumentDate(document.Date())) {
        if (*fecha < certificate->NotBefore() || *fecha > certificate->NotAfter())
            sink.Refuse(
                "305", kRoot, "Fecha",
                FormatTime(certificate->NotBefore()) + " to " + FormatTime(certificate->NotAfter()),
                document.Date());
    }

    if (!IsSealCertificate(certificate->Handle()))
        sink.Refuse("306", kRoot, "Certificado", "key usage digitalSignature, nonRepudiation only",
                    UsageText(certificate->Handle()));

    const std::string organisation = IssuerOrganisation(certificate->Handle());
    if (!IsAuthorityOrganisation(organisation))
        sink.Refuse("308", kRoot, "Certificado", std::string("issuer O=") + kAuthorityOrganisation,
                    "issuer O=" + organisation);
}

// Refuses each stamp found anywhere under the root, except the document's own. That one is
// recognised by its address, so own_stamp must point into this document's tree and not into a
// copy; null means that no stamp is excepted.
void CheckEarlierStamp(const document::TaxDocument& document, const xmlNode* own_stamp,
                       FindingSink& sink) {
    const std::string seal = document.Seal();
    for (const xmlNode* stamp : document::DescendantElements(
             document.Root(), document::kFiscalStampNamespace, "TimbreFiscalDigital")) {
        if (stamp == own_stamp) continue;
        std::string found = own_stamp ? "a second TimbreFiscalDigital" : "TimbreFiscalDigital";
        const std::string sello_cfd = document::AttributeOf(stamp, "SelloCFD");
        // Only the text of the finding depends on this: the stamp is refused whether or not its
        // SelloCFD matches, and an absent SelloCFD is not remarked on.
        if (!sello_cfd.empty() && sello_cfd != seal)
            found += " whose SelloCFD is not this document's Sello";
        sink.Refuse("307", NodePath(stamp), "", "no TimbreFiscalDigital", found);
    }
}

namespace {

// 401 for a Fecha in local time, in the zone of LugarExpedicion, shown as
// its wall clock; false when that zone is not known.
bool CheckWindowInPlaceZone(const document::TaxDocument& document, const CivilTime& fecha,
                            std::time_t now, const Catalogs& catalogs, FindingSink& sink) {
    const std::string place = document::AttributeOf(document.Root(), "LugarExpedicion");
    // The caller passes only a Fecha of 19 characters, so the first ten are its date, which the
    // zone is looked up for.
    const PlaceOfIssueZone zone =
        PlaceOfIssueZone::Of(catalogs, place, document.Date().substr(0, 10));
    const auto instant = zone.InstantOf(fecha);
    // False tells the caller to judge the date by its wider window. The note is added only when a
    // catalog would have settled the zone.
    if (!instant) {
        if (zone.ZoneBasis() == PlaceOfIssueZone::Basis::CatalogNeeded)
            sink.Note(
                "401 and CFDI40101: Fecha judged in every time zone of Mexico (UTC-5 to "
                "UTC-8): LugarExpedicion " +
                place + " is in " + std::string(zone.Area()) +
                ", whose zone only c_CodigoPostal tells (no catalog database given)");
        return false;
    }
    const long long earliest = static_cast<long long>(now) - kMaxFechaAge;
    const long long latest = static_cast<long long>(now) + kMaxFechaAhead;
    // True means that the date was judged here, not that it passed: the refusal below returns true
    // as well, which keeps the caller from judging it a second time. Both limits are inclusive.
    if (*instant >= earliest && *instant <= latest) return true;
    // The offset is taken separately for each limit, so a clock change inside the window shows in
    // the text. An instant whose offset is unknown is shown in UTC.
    auto local = [&zone](long long at) {
        return FormatCivil(CivilFromSeconds(at + zone.UtcOffsetAt(at).value_or(0)));
    };
    sink.Refuse("401", kRoot, "Fecha",
                local(earliest) + " to " + local(latest) + " (local time at " + place + ")",
                document.Date());
    return true;
}

}  // namespace

// Decides 401 and 403 from one reading of Fecha. Stamping at 2024-03-10T12:00:00 in the document's
// zone accepts a Fecha from 2024-03-07T12:00:00, 72 hours earlier, to 2024-03-10T12:05:00, 5
// minutes later.
void CheckDateWindow(const document::TaxDocument& document, std::time_t now,
                     const Catalogs& catalogs, FindingSink& sink) {
    const std::string text = document.Date();
    const auto fecha = document::ParseDocumentDate(text);
    // A Fecha that is absent or cannot be parsed gets neither code here.
    if (!fecha) return;
    // "2024-03-10T12:00:00" has 19 characters; a written offset makes the text longer and fixes
    // the instant, so no zone has to be found for it.
    const bool local_time = text.size() == 19;  // no UTC offset written
    const auto civil = local_time ? ParseFecha(text) : std::nullopt;
    // A local Fecha off the pattern or the calendar (24:00:00, 2024-02-30) is
    // answered by the pattern's code (CFDI40101, or 301 where the schema
    // decides); a window judged from it would come first and say nothing more.
    const bool unreadable_local =
        local_time && (!civil || CivilFromSeconds(CivilSeconds(*civil)).day != civil->day);
    // The order of the tests matters: civil is empty for a Fecha with an offset, and has to be
    // tested before it is dereferenced. Such a Fecha goes straight to the window below, as does a
    // local one whose zone is unknown; a local one already judged in its zone skips it.
    if (!unreadable_local &&
        (!civil || !CheckWindowInPlaceZone(document, *civil, now, catalogs, sink))) {
        // Read as central time; for a local time, widened by what that can be off.
        const std::time_t earliest =
            now - kMaxFechaAge - (local_time ? kLocalTimeBehindCentral : 0);
        const std::time_t latest =
            now + kMaxFechaAhead + (local_time ? kLocalTimeAheadOfCentral : 0);
        // For a local time the limits are already widened, so a refusal here means that Fecha
        // falls outside the window even with that allowance.
        if (*fecha < earliest || *fecha > latest)
            sink.Refuse("401", kRoot, "Fecha", FormatTime(earliest) + " to " + FormatTime(latest),
                        text);
    }
    // 2012-01-01T00:00:00 central Mexico time.
    constexpr std::time_t kCutOff = 1325397600;
    // Outside the block above, so it also applies to a Fecha whose window was judged by zone or
    // not at all. Midnight itself is refused; one second later is accepted.
    if (*fecha <= kCutOff) sink.Refuse("403", kRoot, "Fecha", "after 2012-01-01T00:00:00", text);
}

void CheckIssuerListed(const document::TaxDocument& document, const TaxpayerRegistry* registry,
                       FindingSink& sink) {
    // Without a registry the rule is reported as unchecked, which is neither a pass nor a refusal.
    if (!registry) {
        sink.NotChecked("402", "needs the registry of RFCs (--registry)");
        return;
    }
    const std::string rfc = document.IssuerRfc();
    if (!registry->Find(rfc))
        sink.Refuse("402", "/cfdi:Comprobante/cfdi:Emisor", "Rfc", "an RFC the registry lists",
                    rfc);
}

// Each check is a lambda without captures, as it has to convert to the plain function pointer of
// RuleFamily; whatever it needs must come through the context. A code reported by a check belongs
// in the records beside it.
std::vector<RuleFamily> GeneralFamilies() {
    constexpr const char* kWithSeal = "with the seal checks on";
    return {
        {nullptr,
         {{"301", Coverage::Checked,
           "the structure: libxml2 with the shipped schemas, less the facets a rule of the "
           "matrices checks (rules/structure/relaxed-facets.tsv); the document model refuses "
           "DOCTYPE, other encodings and oversized input"}}},
        {[](RuleContext& context) {
             // The order of these branches matters. The transforms are dereferenced further down,
             // so their absence is ruled out first; a draft is set aside next, because its empty
             // Certificado would otherwise be refused with 302. In both cases a note is all that
             // is reported, without an unchecked entry for 304.
             if (!context.check_seal || !context.transforms) {
                 context.sink.Note("the seal and certificate checks (302 to 308) are off");
             } else if (context.draft) {
                 context.sink.Note(
                     "a draft (no Sello, NoCertificado or Certificado): its seal and certificate "
                     "(302 to 308) were not checked");
             } else {
                 CheckIssuerCertificate(context.document, context.xml, *context.transforms,
                                        context.sink);
                 // The stamp's seal is checked only when there is both a stamp of the document's
                 // own and a list of certificates to check it with.
                 if (context.own_stamp && context.stamp_certificates)
                     CheckStampSeal(context.own_stamp, *context.stamp_certificates,
                                    *context.transforms, context.sink);
             }
         },
         {{"302", Coverage::Checked,
           "with the seal checks on; a received document's stamp too, its SelloSAT with "
           "--stamp-cert"},
          {"303", Coverage::Checked, kWithSeal},
          {"304", Coverage::NotOffline,
           "revocation needs the authority's certificate status service"},
          {"305", Coverage::Checked, kWithSeal},
          {"306", Coverage::Checked,
           "with the seal checks on: the key usage of a CSD is digitalSignature and "
           "nonRepudiation only"},
          {"308", Coverage::Partly,
           "the issuer's organisation name only: the authority's CA certificates are not "
           "shipped, so the chain is not verified"}}},
        {[](RuleContext& context) {
             CheckEarlierStamp(context.document, context.own_stamp, context.sink);
         },
         {{"307", Coverage::Checked,
           "a received document's own stamp excepted when validate reviews it"}}},
        {[](RuleContext& context) {
             CheckDateWindow(context.document, context.now, context.catalogs, context.sink);
         },
         {{"401", Coverage::Partly,
           "72 hours before the stamping time, 5 minutes after it, Fecha read in the time zone of "
           "LugarExpedicion: from a c_CodigoPostal catalog database, without one the zone of the "
           "postal code's state; widened to every zone of Mexico (UTC-5 to UTC-8) where only the "
           "catalog tells the zone (border municipalities on the United States' summer time, "
           "Bah\xc3\xad"
           "a de Banderas) or the zone's columns are unreadable"},
          {"403", Coverage::Checked, ""}}},
        {[](RuleContext& context) {
             CheckIssuerListed(context.document, context.registry, context.sink);
         },
         {{"402", Coverage::NeedsRegistry, "the issuer listed in the registry stands for l_LCO"}}},
    };
}

}  // namespace cfdi33::validation
