// The document sign_file has signed, built from arbitrary texts in every
// field. Whatever the texts, it must parse as XML with exactly the expected
// elements and attributes, and every value must read back unchanged.
#include "cancellation/CancellationDocument.h"

#include <CFDI33/CFDI33.h>

#include <pugixml.hpp>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace cfdi33::fuzz {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// pugixml does no namespace processing, so a declaration such as xmlns:xsi reads back as an
// ordinary attribute and is compared as plain text against these values.
constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// Aborting is what both libFuzzer and the replay main recognise as a fault. The %s prints the
// document only up to its first NUL.
[[noreturn]] void Fail(const char* what, const std::string& document) {
    std::fprintf(stderr, "%s\ndocument: %s\n", what, document.c_str());
    std::abort();
}

// A host text ends at its first NUL.
std::string Text(FuzzedDataProvider& input) { return input.ConsumeRandomLengthString(48).c_str(); }

// Walks both lists in step, so order matters as much as names and values. With UUID and Motivo
// expected, a third attribute passes the loop and is caught by the final return.
bool HasAttributes(const pugi::xml_node& node, const Attributes& expected) {
    auto attribute = node.first_attribute();
    for (const auto& [name, value] : expected) {
        if (!attribute || name != attribute.name() || value != attribute.value()) return false;
        attribute = attribute.next_attribute();
    }
    return !attribute;
}

// An element whose only content is `text` (nothing at all when it is empty).
bool HoldsText(const pugi::xml_node& node, const char* name, const std::string& text) {
    // A null handle has type node_null, so a missing element fails here and callers need not test
    // for it first.
    if (node.type() != pugi::node_element || std::string(name) != node.name() ||
        node.first_attribute())
        return false;
    const pugi::xml_node child = node.first_child();
    if (text.empty()) return !child;
    // Demands a single text node: text split by a comment or CDATA section would leave a sibling
    // and fail.
    return child.type() == pugi::node_pcdata && !child.next_sibling() && text == child.value();
}

bool HasFolio(const pugi::xml_node& folios,
              const CFDI33::Internal::CancellationDocumentValues& values, const std::string& uuid) {
    const pugi::xml_node folio = folios.first_child();
    if (!folio || folio.next_sibling()) return false;
    Attributes expected = {{"UUID", uuid}, {"Motivo", values.motivo}};
    // An empty substitute folio must leave the attribute out altogether, not write it empty: two
    // attributes are then expected, otherwise three.
    if (values.folio_sustitucion[0] != '\0')
        expected.emplace_back("FolioSustitucion", values.folio_sustitucion);
    return folio.type() == pugi::node_element && std::string("Folio") == folio.name() &&
           HasAttributes(folio, expected) && !folio.first_child();
}

bool HasAnswer(const pugi::xml_node& folios, bool accept, const std::string& uuid) {
    const pugi::xml_node first = folios.first_child();
    // Calling next_sibling on a null node is defined in pugixml and gives another null node, so an
    // empty Folios simply fails in HoldsText.
    const pugi::xml_node second = first.next_sibling();
    return HoldsText(first, "UUID", uuid) &&
           HoldsText(second, "Respuesta", accept ? "Aceptacion" : "Rechazo") &&
           !second.next_sibling();
}

}  // namespace
}  // namespace cfdi33::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cfdi33::fuzz;
    FuzzedDataProvider input(data, size);
    CFDI33::Internal::CancellationDocumentValues values;
    // Half of the draws go straight to the accept/reject type; the rest spread over 0 to 7, both
    // ends included, which covers every DocumentType.
    values.document_type =
        input.ConsumeBool() ? CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA
                            : static_cast<CFDI33::DocumentType>(input.ConsumeIntegralInRange(0, 7));
    values.accept = input.ConsumeBool();
    // Declarators are initialised left to right, so each field takes its bytes in a fixed order.
    // Reordering them changes what a saved input means. Once the data runs out, the remaining
    // texts are empty.
    const std::string rfc = Text(input), fecha = Text(input), motivo = Text(input),
                      folio_sustitucion = Text(input), rfc_pac = Text(input);
    std::vector<std::string> uuids(input.ConsumeIntegralInRange(0, 3));
    for (auto& uuid : uuids) uuid = Text(input);
    // Pointers are collected only after every uuid has its final text, since assigning to a string
    // can invalidate an earlier c_str(). The strings and this vector must outlive the use of
    // `values`.
    std::vector<const char*> uuid_pointers;
    for (const auto& uuid : uuids) uuid_pointers.push_back(uuid.c_str());
    values.uuids = uuid_pointers.data();
    values.uuid_count = static_cast<uint32_t>(uuids.size());
    values.rfc = rfc.c_str();
    values.fecha = fecha.c_str();
    values.motivo = motivo.c_str();
    values.folio_sustitucion = folio_sustitucion.c_str();
    values.rfc_pac = rfc_pac.c_str();
    // Every text comes from c_str() and so is non-null. With no uuids the array pointer itself may
    // be null, and that must not count as a missing text either.
    if (CFDI33::Internal::FindNullText(values) != nullptr) Fail("a text was reported missing", "");

    const std::string document = CFDI33::Internal::BuildCancellationDocument(values);
    // Whitespace-only text is content too; everything else is what any XML
    // reader does, line ends and attribute whitespace included.
    pugi::xml_document tree;
    // parse_default turns a raw CR into LF and a raw tab or line break in an attribute into a
    // space, so such characters survive only if written as character references. Since
    // parse_ws_pcdata keeps whitespace nodes, indentation between elements would fail the checks
    // below.
    const pugi::xml_parse_result parsed =
        tree.load_buffer(document.data(), document.size(),
                         pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed) Fail("the document does not parse", document);
    // parse_default drops the XML declaration and comments, so the root is the first child even if
    // a declaration precedes it.
    const pugi::xml_node root = tree.first_child();
    if (root.type() != pugi::node_element || root.next_sibling())
        Fail("not one root element", document);

    const bool answer = CFDI33::Internal::IsAnswerDocument(values.document_type);
    // Listed in the order the document must write them. The same `rfc` is expected as RfcReceptor
    // in an answer and as RfcEmisor in a cancellation.
    const Attributes expected_root =
        answer
            ? Attributes{{"xmlns:xsd", kXsd},  {"xmlns:xsi", kXsi},
                         {"RfcReceptor", rfc}, {"RfcPacEnviaSolicitud", rfc_pac},
                         {"Fecha", fecha},     {"xmlns", CFDI33::Internal::kCancellationNamespace}}
            : Attributes{{"xmlns:xsd", kXsd},
                         {"xmlns:xsi", kXsi},
                         {"Fecha", fecha},
                         {"RfcEmisor", rfc},
                         {"xmlns", CFDI33::Internal::kCancellationNamespace}};
    if (std::string(answer ? "SolicitudAceptacionRechazo" : "Cancelacion") != root.name())
        Fail("wrong root element", document);
    if (!HasAttributes(root, expected_root)) Fail("root attributes changed", document);

    pugi::xml_node folios = root.first_child();
    // One Folios per uuid, in the order given; duplicates each need their own. If there are too
    // few, `folios` becomes null and fails the type test.
    for (const auto& uuid : uuids) {
        if (folios.type() != pugi::node_element || std::string("Folios") != folios.name() ||
            folios.first_attribute())
            Fail("a Folios element is missing or changed", document);
        const bool intact =
            answer ? HasAnswer(folios, values.accept, uuid) : HasFolio(folios, values, uuid);
        if (!intact) Fail("a folio's content changed", document);
        folios = folios.next_sibling();
    }
    // With two uuids, a third Folios or any trailing text is still held here; with none, the root
    // must be empty.
    if (folios) Fail("extra content after the folios", document);
    return 0;
}
