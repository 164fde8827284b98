/*
 * Parses XML text taken from a reply and insists on one expected root element, described by a
 * constant row of element name, messages and error code. Each public function picks its row, and a
 * shared lookup parses the text and throws rest_service_exception if that fails or the element is
 * absent. The stamp reader then copies attributes into the caller's record, while the check
 * functions drop the parsed tree.
 */
#include "stamping/ReplyDocumentReaders.h"

#include "core/RestServiceException.h"
#include "core/TextConversion.h"

#include <pugixml.hpp>

#include <cstring>

namespace CFDI33::Impl {
namespace {

using Internal::rest_service_exception;

struct ReaderRow {
    const char* element;
    const char* parse_failure;  // followed by the parser's status number
    const char* missing_element;
    int32_t code;
};

constexpr ReaderRow kFiscalStamp{
    "tfd:TimbreFiscalDigital", "Fail parsing TFD XML document - Error: ",
    "Fail parsing TFD XML Document - tfd element not found", STAMP_XML_ERROR};
constexpr ReaderRow kCancellationAcknowledgement{
    "Acuse", "Fail parsing cancellation acknowledge XML document - Error: ",
    "Fail parsing cancellation acknowledge XML document - \"Acuse\" element not found",
    ACKNOWLEDGEMENT_XML_ERROR};
// Shares its parse failure text and code with the "Acuse" row, so only the missing element message
// tells the two apart.
constexpr ReaderRow kAcceptRejectAcknowledgement{
    "AcuseAceptacionRechazo", "Fail parsing cancellation acknowledge XML document - Error: ",
    "Fail parsing cancellation acknowledge XML document - \"AcuseAceptacionRechazo\" element "
    "not found",
    ACKNOWLEDGEMENT_XML_ERROR};
constexpr ReaderRow kCancellationStatus{
    "ConsultaResult", "Fail parsing cancellation status XML document - Error: ",
    "Fail parsing cancellation status XML document - \"ConsultaResult\" element not found",
    ACKNOWLEDGEMENT_XML_ERROR};
constexpr ReaderRow kPendingRequests{
    "AcusePeticionesPendientes", "Fail parsing cancellation status XML document - Error: ",
    "Fail parsing cancellation status XML document - \"AcusePeticionesPendientes\" element not "
    "found",
    ACKNOWLEDGEMENT_XML_ERROR};

// Only the document node's children are searched: the element must be the
// document's root, written with exactly this qualified name.
pugi::xml_node FindTopLevelElement(const std::string& text, pugi::xml_document& document,
                                   const ReaderRow& row) {
    // Text without any element, such as an empty string, already fails here: pugixml reports
    // status_no_document_element, 16, and the message ends in "Error: 16" instead of naming the
    // missing element.
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    if (parsed.status != pugi::status_ok) {
        throw rest_service_exception(row.parse_failure + std::to_string(parsed.status), row.code);
    }
    for (pugi::xml_node node : document.children()) {
        // The node is only a handle into the document, which is why the caller supplies the
        // document and must keep it alive while using the node.
        if (std::strcmp(node.name(), row.element) == 0) return node;
    }
    throw rest_service_exception(row.missing_element, row.code);
}

void CheckHasElement(const std::string& text, const ReaderRow& row) {
    pugi::xml_document document;
    FindTopLevelElement(text, document, row);
}

}  // namespace

// Throws before the first assignment if the document is malformed or has another root, so the
// stamp then keeps its earlier contents.
void ReadFiscalStamp(const std::string& text, FiscalStamp& stamp,
                     const Platform::HostEncoding& encoding) {
    pugi::xml_document document;
    const pugi::xml_node element = FindTopLevelElement(text, document, kFiscalStamp);
    const auto attribute = [&](const char* name) {
        // An absent attribute gives pugixml's empty handle, whose value is "", so a missing
        // attribute is converted as empty text and raises no error.
        return Internal::Utf8ToAnsi(encoding, element.attribute(name).value());
    };
    stamp.UUID = attribute("UUID");
    stamp.NoCertificadoSAT = attribute("NoCertificadoSAT");
    stamp.RfcProvCertif = attribute("RfcProvCertif");
    stamp.SelloCFD = attribute("SelloCFD");
    stamp.SelloSAT = attribute("SelloSAT");
    stamp.FechaTimbrado = attribute("FechaTimbrado");
    stamp.Version = attribute("Version");
    stamp.Leyenda = attribute("Leyenda");
}

void CheckCancellationAcknowledgement(const std::string& text) {
    CheckHasElement(text, kCancellationAcknowledgement);
}

void CheckAcceptRejectAcknowledgement(const std::string& text) {
    CheckHasElement(text, kAcceptRejectAcknowledgement);
}

void CheckCancellationStatus(const std::string& text) {
    CheckHasElement(text, kCancellationStatus);
}

void CheckPendingRequests(const std::string& text) { CheckHasElement(text, kPendingRequests); }

}  // namespace CFDI33::Impl
