#include "output/DocumentTypeWireName.h"

namespace cfdi33::cli {
namespace {

struct WireName {
    const char* label;
    const char* wire;
};

// The service names every kind, withholdings too, as a CFDI.
constexpr WireName kWireNames[] = {{"CFDI 3.3", "CFDI_3_3"},
                                   {"CFDI 4.0", "CFDI_4_0"},
                                   {"Retenciones 1.0", "CFDI_RETENCIONES_1_0"},
                                   {"Retenciones 2.0", "CFDI_RETENCIONES_2_0"}};

}  // namespace

std::string DocumentTypeWireName(const std::string& label) {
    for (const WireName& name : kWireNames)
        if (label == name.label) return name.wire;
    return {};
}

}  // namespace cfdi33::cli
