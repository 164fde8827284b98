#include "cli/output/DocumentTypeWireName.h"

namespace cfdi33::cli {
namespace {

using document::DocumentKind;

struct WireName {
    DocumentKind kind;
    const char* label;
    const char* wire;
};

// The service names every kind, withholdings too, as a CFDI.
constexpr WireName kWireNames[] = {
    {DocumentKind::Cfdi33, "CFDI 3.3", "CFDI_3_3"},
    {DocumentKind::Cfdi40, "CFDI 4.0", "CFDI_4_0"},
    {DocumentKind::Retenciones10, "Retenciones 1.0", "CFDI_RETENCIONES_1_0"},
    {DocumentKind::Retenciones20, "Retenciones 2.0", "CFDI_RETENCIONES_2_0"}};

}  // namespace

std::string DocumentTypeWireName(std::optional<DocumentKind> kind) {
    if (!kind) return {};
    for (const WireName& name : kWireNames)
        if (*kind == name.kind) return name.wire;
    return {};
}

std::string DocumentTypeWireName(const std::string& label) {
    for (const WireName& name : kWireNames)
        if (label == name.label) return name.wire;
    return {};
}

}  // namespace cfdi33::cli
