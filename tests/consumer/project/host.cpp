// A host that uses only the installed header and library.
#include <CFDI33/CFDI33.h>

#include <cstdio>

int main() {
    CFDI33::APIContext context{};
    CFDI33::StampingRequest request{};
    const CFDI33::StatusCodeInfo missing_url =
        CFDI33::StampingManager::StampCFDI(context, request, nullptr);
    CFDI33::RESTServiceResult info{};
    const CFDI33::StatusCodeInfo no_url =
        CFDI33::AdditionalResourcesManager::GetInformation(context, {}, &info);
    const CFDI33::ZOZOrived signed_file = CFDI33::CFDCancel33Utility::sign_file(
        nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, CFDI33::CFDI_CANCELACION,
        nullptr, nullptr, false, nullptr);
    if (missing_url.Code != CFDI33::INVALID_ARGUMENT ||
        no_url.Code != CFDI33::MISSING_SERVICE_URL || signed_file.Status == CFDI33::SIGN_OK) {
        std::printf("unexpected: %d %d %d\n", missing_url.Code, no_url.Code, signed_file.Status);
        return 1;
    }
    std::printf("installed library answers\n");
    return 0;
}
