// The document text that sign_file builds for each kind, read back from the
// signed result (the signature is put before the root's end tag, so the rest
// of the text is the built document byte for byte).
#include "tests/cancellation/CsdFixture.h"
#include "tests/cancellation/SignedDocumentReading.h"
#include "tests/cancellation/Xmlsec1Verifier.h"

#include <CFDI33/CFDI33.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace cfdi33::testing {
namespace {

using CFDI33::CFDCancel33Utility;
using CFDI33::DocumentType;
using CFDI33::ZOZOrived;

// The expected texts spell these UUIDs out, so a change here is needed there too. Upper-case and
// lower-case letters must both come out as they went in.
constexpr const char* kUuid1 = "6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C";
constexpr const char* kUuid2 = "a1b2c3d4-e5f6-4711-8899-aabbccddeeff";
constexpr const char* kUuid3 = "00000000-1111-2222-3333-444444444444";

// One call of sign_file and the document it must build. The rows are brace lists filled by
// position, so a new or moved field needs the same change in each row.
struct DocumentCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    DocumentType type;
    // One Folios group is expected per entry, in this order; an empty list expects a root with no
    // children, written as a start tag and an end tag.
    std::vector<const char*> uuids;
    const char* rfc;
    const char* fecha;
    // Repeated in the Folio of each UUID of a cancellation. An answer does not read it: the row
    // passing not"read< expects no trace of that text.
    const char* motivo;
    // When empty, the FolioSustitucion attribute is left out and two spaces stay before the
    // closing slash, as after Motivo="02".
    const char* folio_sustitucion;
    // Read by an answer only: true gives Aceptacion and false gives Rechazo, the same for each
    // UUID of the call. The CFDI_CANCELACION row passes true and expects no trace of it.
    bool accept;
    // Becomes RfcPacEnviaSolicitud in an answer; a cancellation drops it, as the row passing
    // "ignored" shows.
    const char* rfc_pac;
    // Compared byte for byte, so attribute order, spacing and the form of each escape count: an
    // ampersand is expected as &#38; but a quotation mark as &quot;, and H&E951128469 becomes
    // H&#38;E951128469.
    std::string expected;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.name; }

// Ends in a space because the row's text goes on with the next attribute, Fecha for this root and
// RfcReceptor for the answer's.
const std::string kCancelStart =
    R"(<?xml version="1.0" encoding="utf-8"?><Cancelacion xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )";
const std::string kAnswerStart =
    R"(<?xml version="1.0" encoding="utf-8"?><SolicitudAceptacionRechazo xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )";

// CFDI_3_3, CFDI_CANCELACION and CFDI_3_3_CANCELACION lead to the same Cancelacion root;
// CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA leads to the answer. Empty or malformed values are
// expected to be carried through, escaped, and signed without a check of their form.
std::vector<DocumentCase> Cases() {
    return {
        {"CancellationWithSubstitute",
         CFDI33::CFDI_3_3_CANCELACION,
         {kUuid1},
         "EKU9003173C9",
         "2024-03-15T10:20:30",
         "01",
         kUuid2,
         false,
         "",
         kCancelStart +
             R"(Fecha="2024-03-15T10:20:30" RfcEmisor="EKU9003173C9" xmlns="http://cancelacfd.sat.gob.mx"><Folios><Folio UUID="6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C" Motivo="01" FolioSustitucion="a1b2c3d4-e5f6-4711-8899-aabbccddeeff" /></Folios></Cancelacion>)"},
        {"CancellationWithoutSubstitute",
         CFDI33::CFDI_3_3_CANCELACION,
         {kUuid1},
         "EKU9003173C9",
         "2024-03-15T10:20:30",
         "02",
         "",
         false,
         "",
         kCancelStart +
             R"(Fecha="2024-03-15T10:20:30" RfcEmisor="EKU9003173C9" xmlns="http://cancelacfd.sat.gob.mx"><Folios><Folio UUID="6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C" Motivo="02"  /></Folios></Cancelacion>)"},
        {"Cfdi33TypeBuildsCancellationWithOneGroupPerUuid",
         CFDI33::CFDI_3_3,
         {kUuid1, kUuid2, kUuid3},
         "EKU9003173C9",
         "2024-03-15T10:20:30",
         "03",
         "",
         false,
         "",
         kCancelStart +
             R"(Fecha="2024-03-15T10:20:30" RfcEmisor="EKU9003173C9" xmlns="http://cancelacfd.sat.gob.mx"><Folios><Folio UUID="6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C" Motivo="03"  /></Folios><Folios><Folio UUID="a1b2c3d4-e5f6-4711-8899-aabbccddeeff" Motivo="03"  /></Folios><Folios><Folio UUID="00000000-1111-2222-3333-444444444444" Motivo="03"  /></Folios></Cancelacion>)"},
        {"CancelacionTypeBuildsCancellation",
         CFDI33::CFDI_CANCELACION,
         {kUuid2, kUuid1},
         "EKU9003173C9",
         "2024-03-15T10:20:30",
         "01",
         kUuid3,
         true,
         "ignored",
         kCancelStart +
             R"(Fecha="2024-03-15T10:20:30" RfcEmisor="EKU9003173C9" xmlns="http://cancelacfd.sat.gob.mx"><Folios><Folio UUID="a1b2c3d4-e5f6-4711-8899-aabbccddeeff" Motivo="01" FolioSustitucion="00000000-1111-2222-3333-444444444444" /></Folios><Folios><Folio UUID="6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C" Motivo="01" FolioSustitucion="00000000-1111-2222-3333-444444444444" /></Folios></Cancelacion>)"},
        {"CancellationWithoutUuids",
         CFDI33::CFDI_3_3_CANCELACION,
         {},
         "EKU9003173C9",
         "2024-03-15T10:20:30",
         "02",
         "",
         false,
         "",
         kCancelStart +
             R"(Fecha="2024-03-15T10:20:30" RfcEmisor="EKU9003173C9" xmlns="http://cancelacfd.sat.gob.mx"></Cancelacion>)"},
        {"RejectionOfTwoRequests",
         CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
         {kUuid1, kUuid2},
         "CACX7605101P8",
         "2024-03-15T10:20:30",
         "not\"read<",
         "not read",
         false,
         "SPR190613I52",
         kAnswerStart +
             R"(RfcReceptor="CACX7605101P8" RfcPacEnviaSolicitud="SPR190613I52" Fecha="2024-03-15T10:20:30" xmlns="http://cancelacfd.sat.gob.mx"><Folios><UUID>6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C</UUID><Respuesta>Rechazo</Respuesta></Folios><Folios><UUID>a1b2c3d4-e5f6-4711-8899-aabbccddeeff</UUID><Respuesta>Rechazo</Respuesta></Folios></SolicitudAceptacionRechazo>)"},
        {"AcceptanceWithAmpersandInBothRfcs",
         CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
         {kUuid3},
         "H&E951128469",
         "2024-03-15T10:20:30",
         "",
         "",
         true,
         "P&A&C010101AAA",
         kAnswerStart +
             R"(RfcReceptor="H&#38;E951128469" RfcPacEnviaSolicitud="P&#38;A&#38;C010101AAA" Fecha="2024-03-15T10:20:30" xmlns="http://cancelacfd.sat.gob.mx"><Folios><UUID>00000000-1111-2222-3333-444444444444</UUID><Respuesta>Aceptacion</Respuesta></Folios></SolicitudAceptacionRechazo>)"},
        {"AnswerWithoutUuids",
         CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
         {},
         "CACX7605101P8",
         "2024-03-15T10:20:30",
         "",
         "",
         true,
         "SPR190613I52",
         kAnswerStart +
             R"(RfcReceptor="CACX7605101P8" RfcPacEnviaSolicitud="SPR190613I52" Fecha="2024-03-15T10:20:30" xmlns="http://cancelacfd.sat.gob.mx"></SolicitudAceptacionRechazo>)"},
        {"RfcWithTwoAmpersands",
         CFDI33::CFDI_3_3_CANCELACION,
         {kUuid1},
         "H&E&X951128469",
         "2024-03-15T10:20:30",
         "02",
         "",
         false,
         "",
         kCancelStart +
             R"(Fecha="2024-03-15T10:20:30" RfcEmisor="H&#38;E&#38;X951128469" xmlns="http://cancelacfd.sat.gob.mx"><Folios><Folio UUID="6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C" Motivo="02"  /></Folios></Cancelacion>)"},
        // Every inserted value is escaped: a quotation mark cannot open an attribute
        // and an angle bracket cannot open an element.
        {"QuoteInMotivoStaysInsideTheAttribute",
         CFDI33::CFDI_3_3_CANCELACION,
         {kUuid1},
         "EKU9003173C9",
         "2024-03-15T10:20:30",
         R"(01" Extra="x)",
         R"(<b>'s)",
         false,
         "",
         kCancelStart +
             R"(Fecha="2024-03-15T10:20:30" RfcEmisor="EKU9003173C9" xmlns="http://cancelacfd.sat.gob.mx"><Folios><Folio UUID="6F0B2D4A-1C3E-4F5A-8B9C-0D1E2F3A4B5C" Motivo="01&quot; Extra=&quot;x" FolioSustitucion="&lt;b&gt;&apos;s" /></Folios></Cancelacion>)"},
        {"MarkupInUuidAndFecha",
         CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
         {"</UUID><X/>"},
         "CACX7605101P8",
         R"(2024" X=")",
         "",
         "",
         false,
         "SPR190613I52",
         kAnswerStart +
             R"(RfcReceptor="CACX7605101P8" RfcPacEnviaSolicitud="SPR190613I52" Fecha="2024&quot; X=&quot;" xmlns="http://cancelacfd.sat.gob.mx"><Folios><UUID>&lt;/UUID&gt;&lt;X/&gt;</UUID><Respuesta>Rechazo</Respuesta></Folios></SolicitudAceptacionRechazo>)"},
        // Values are not searched for placeholders of the template.
        {"PlaceholderTextInValues",
         CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
         {"@Fecha"},
         "AAA@RFCPAC",
         "@UUID",
         "",
         "",
         true,
         "@RFC",
         kAnswerStart +
             R"(RfcReceptor="AAA@RFCPAC" RfcPacEnviaSolicitud="@RFC" Fecha="@UUID" xmlns="http://cancelacfd.sat.gob.mx"><Folios><UUID>@Fecha</UUID><Respuesta>Aceptacion</Respuesta></Folios></SolicitudAceptacionRechazo>)"},
        {"EmptyValues",
         CFDI33::CFDI_3_3_CANCELACION,
         {""},
         "",
         "",
         "",
         "",
         false,
         "",
         kCancelStart +
             R"(Fecha="" RfcEmisor="" xmlns="http://cancelacfd.sat.gob.mx"><Folios><Folio UUID="" Motivo=""  /></Folios></Cancelacion>)"},
    };
}

class DocumentText : public ::testing::TestWithParam<DocumentCase> {};

// Signs one row and checks the result in two halves: the text with the signature cut out against
// the table, then the signature itself with xmlsec1.
TEST_P(DocumentText, IsTheTemplateFilledAndSigned) {
    const DocumentCase& c = GetParam();
    const Csd csd = LoadCsd(kEku2023);
    const ZOZOrived result = CFDCancel33Utility::sign_file(
        csd.CertificateData(), static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(),
        static_cast<uint32_t>(csd.Key.size()), csd.Password.c_str(), c.uuids.data(),
        static_cast<uint32_t>(c.uuids.size()), c.rfc, c.fecha, c.type, c.motivo,
        c.folio_sustitucion, c.accept, c.rfc_pac);
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    EXPECT_EQ(WithoutSignature(result.SignedXml), c.expected);
    // Stands after the text comparison, which needs no outside program and so is made in any case.
    SKIP_UNLESS_XMLSEC1_RUNS();
    EXPECT_TRUE(Xmlsec1Verifies(result.SignedXml, csd.CertificatePath)) << result.SignedXml;
}

INSTANTIATE_TEST_SUITE_P(SignFile, DocumentText, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Reads the document back through XPath, where the table row with the same motivo fixes the
// escaped text: a reader of the XML must get the original value.
TEST(SignFileInjection, MotivoWithQuotationMarkIsOneAttributeValue) {
    const Csd csd = LoadCsd(kEku2023);
    const char* uuids[] = {kUuid1};
    const ZOZOrived result = CFDCancel33Utility::sign_file(
        csd.CertificateData(), static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(),
        static_cast<uint32_t>(csd.Key.size()), csd.Password.c_str(), uuids, 1, "EKU9003173C9",
        "2024-03-15T10:20:30", CFDI33::CFDI_3_3_CANCELACION, R"(01" Extra="x)", "", false, "");
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    const SignedDocument doc(result.SignedXml);
    // The elements sit in a default namespace, which XPath 1.0 cannot match by a bare name, hence
    // the c prefix in the paths.
    EXPECT_EQ(doc.Value("/c:Cancelacion/c:Folios/c:Folio/@Motivo"), R"(01" Extra="x)");
    // UUID and Motivo make two, as the empty folio_sustitucion leaves its attribute out; a
    // quotation mark that closed Motivo early would add Extra and make three.
    EXPECT_EQ(doc.Count("/c:Cancelacion/c:Folios/c:Folio/@*"), 2u);
    EXPECT_EQ(doc.Count("//@Extra"), 0u);
}

// Literal white space in an attribute would be normalised to spaces by every
// reader; it travels as character references and reads back unchanged.
TEST(SignFileInjection, TabsAndLineBreaksReadBackUnchanged) {
    const Csd csd = LoadCsd(kEku2023);
    // Holds a tab, a carriage return and a line feed in one value. Had they been written
    // literally, a parser would first turn the pair \r\n into one line feed and then each into a
    // space, giving "a b c", five characters instead of six.
    const char* uuids[] = {"a\tb\r\nc"};
    const ZOZOrived result = CFDCancel33Utility::sign_file(
        csd.CertificateData(), static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(),
        static_cast<uint32_t>(csd.Key.size()), csd.Password.c_str(), uuids, 1, "EKU9003173C9",
        "2024-03-15T10:20:30", CFDI33::CFDI_3_3_CANCELACION, "0\t2", "", false, "");
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    const SignedDocument doc(result.SignedXml);
    EXPECT_EQ(doc.Value("/c:Cancelacion/c:Folios/c:Folio/@Motivo"), "0\t2");
    EXPECT_EQ(doc.Value("/c:Cancelacion/c:Folios/c:Folio/@UUID"), "a\tb\r\nc");
    SKIP_UNLESS_XMLSEC1_RUNS();
    // The verifier canonicalises the parsed values again, so this fails if the references written
    // and the value that was digested disagree.
    EXPECT_TRUE(Xmlsec1Verifies(result.SignedXml, csd.CertificatePath));
}

// Texts the document needs and that are null give a status instead of a crash,
// and the signing module is not reached; texts the kind does not read may be null.
struct NullCase {
    const char* name;
    DocumentType type;
    // The count passed stays 2, so this is the forbidden pair of a null array and a count other
    // than zero.
    bool null_uuid_array;
    // Nulls the second of two entries, so a look at the first one alone would not be enough to
    // pass.
    bool null_uuid_entry;
    bool null_rfc;
    bool null_fecha;
    bool null_motivo;
    bool null_folio;
    bool null_rfc_pac;
    int32_t expected_status;
    // Names the parameter at fault, which tells apart the rows that share SIGN_NULL_ARGUMENT;
    // empty for a row that must succeed.
    const char* expected_message;
};

void PrintTo(const NullCase& c, std::ostream* out) { *out << c.name; }

class NullText : public ::testing::TestWithParam<NullCase> {};

// Starts from arguments that sign well for both kinds and swaps in a null where a flag is set, so
// the outcome of a row rests on its flags and its type.
TEST_P(NullText, GivesItsStatus) {
    const NullCase& c = GetParam();
    const Csd csd = LoadCsd(kEku2023);
    const char* entries[] = {kUuid1, c.null_uuid_entry ? nullptr : kUuid2};
    const ZOZOrived result = CFDCancel33Utility::sign_file(
        csd.CertificateData(), static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(),
        static_cast<uint32_t>(csd.Key.size()), csd.Password.c_str(),
        c.null_uuid_array ? nullptr : entries, 2, c.null_rfc ? nullptr : "EKU9003173C9",
        c.null_fecha ? nullptr : "2024-03-15T10:20:30", c.type, c.null_motivo ? nullptr : "02",
        c.null_folio ? nullptr : "", true, c.null_rfc_pac ? nullptr : "SPR190613I52");
    EXPECT_EQ(result.Status, c.expected_status) << result.Message;
    EXPECT_EQ(result.Message, c.expected_message);
    // Rows that succeed must also hold up as signed documents: a null text that is not read must
    // not spoil the output.
    if (c.expected_status == CFDI33::SIGN_OK) {
        SKIP_UNLESS_XMLSEC1_RUNS();
        SKIP_UNLESS_XMLSEC1_RUNS();
        EXPECT_TRUE(Xmlsec1Verifies(result.SignedXml, csd.CertificatePath));
    } else {
        EXPECT_TRUE(result.SignedXml.empty());
    }
}

// The two kinds stand for the two templates: a cancellation reads motivo and folio_sustitucion, an
// answer reads rfc_pac.
constexpr DocumentType kCancel = CFDI33::CFDI_3_3_CANCELACION;
constexpr DocumentType kAnswer = CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA;

// The seven flags follow the order of the struct: array, entry, rfc, fecha, motivo, folio,
// rfc_pac. They are all bool, so a misplaced one compiles and tests another text. In the Motivo
// row the fifth is true, giving "motivo is a null pointer"; the MotivoAndFolioUnreadByAnswer row
// sets the fifth and sixth and still expects SIGN_OK.
INSTANTIATE_TEST_SUITE_P(
    SignFile, NullText,
    ::testing::Values(NullCase{"Rfc", kCancel, false, false, true, false, false, false, false,
                               CFDI33::SIGN_NULL_ARGUMENT, "rfc is a null pointer"},
                      NullCase{"Fecha", kAnswer, false, false, false, true, false, false, false,
                               CFDI33::SIGN_NULL_ARGUMENT, "fecha is a null pointer"},
                      NullCase{"UuidArray", kCancel, true, false, false, false, false, false, false,
                               CFDI33::SIGN_NULL_ARGUMENT,
                               "uuids is a null pointer while uuid_count is not 0"},
                      NullCase{"UuidEntry", kAnswer, false, true, false, false, false, false, false,
                               CFDI33::SIGN_NULL_ARGUMENT, "an entry of uuids is a null pointer"},
                      NullCase{"Motivo", kCancel, false, false, false, false, true, false, false,
                               CFDI33::SIGN_NULL_ARGUMENT, "motivo is a null pointer"},
                      NullCase{"FolioSustitucion", kCancel, false, false, false, false, false, true,
                               false, CFDI33::SIGN_NULL_ARGUMENT,
                               "folio_sustitucion is a null pointer"},
                      NullCase{"RfcPac", kAnswer, false, false, false, false, false, false, true,
                               CFDI33::SIGN_NULL_ARGUMENT, "rfc_pac is a null pointer"},
                      NullCase{"MotivoAndFolioUnreadByAnswer", kAnswer, false, false, false, false,
                               true, true, false, CFDI33::SIGN_OK, ""},
                      NullCase{"RfcPacUnreadByCancellation", kCancel, false, false, false, false,
                               false, false, true, CFDI33::SIGN_OK, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SignFileNullText, UuidsMayBeNullWhenCountIsZero) {
    const Csd csd = LoadCsd(kEku2023);
    // Here motivo and folio_sustitucion are null as well, which a cancellation with UUIDs refuses:
    // they are written per Folio, and with a count of 0 there is none. The rfc and fecha stay set,
    // because the root element carries them.
    const ZOZOrived result = CFDCancel33Utility::sign_file(
        csd.CertificateData(), static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(),
        static_cast<uint32_t>(csd.Key.size()), csd.Password.c_str(), nullptr, 0, "EKU9003173C9",
        "2024-03-15T10:20:30", kCancel, nullptr, nullptr, false, nullptr);
    ASSERT_EQ(result.Status, CFDI33::SIGN_OK) << result.Message;
    SKIP_UNLESS_XMLSEC1_RUNS();
    EXPECT_TRUE(Xmlsec1Verifies(result.SignedXml, csd.CertificatePath));
}

// signer_text is only handed on; the signing module reports it.
TEST(SignFileNullText, NullPasswordIsReportedByTheSigningModule) {
    const Csd csd = LoadCsd(kEku2023);
    const char* uuids[] = {kUuid1};
    // The other arguments are valid, so the null password is the one thing that can be refused and
    // the call gets past the checks of the document texts.
    const ZOZOrived result = CFDCancel33Utility::sign_file(
        csd.CertificateData(), static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(),
        static_cast<uint32_t>(csd.Key.size()), nullptr, uuids, 1, "EKU9003173C9",
        "2024-03-15T10:20:30", kCancel, "02", "", false, "");
    EXPECT_EQ(result.Status, CFDI33::SIGN_NULL_ARGUMENT);
    // The status equals that of a null document text, so the wording shows where the refusal came
    // from; those texts are reported by parameter name, as in "rfc is a null pointer".
    EXPECT_EQ(result.Message, "the password is a null pointer");
}

}  // namespace
}  // namespace cfdi33::testing
