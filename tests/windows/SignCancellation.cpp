// A host program: signs a cancellation request with a public test CSD through
// libcfdi33.dll and ZozOriv.dll and writes the signed document to the file
// named by its argument, for verification on the build machine.
#include <CFDI33/CFDI33.h>

#include "tests/cancellation/CsdFixture.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SIGNED_XML_PATH\n", argv[0]);
        return 2;
    }
    using namespace cfdi33::testing;
    const Csd csd = LoadCsd(kEku2023);
    const char* uuids[] = {"A1B2C3D4-0000-4000-8000-000000000001"};
    const CFDI33::ZOZOrived result = CFDI33::CFDCancel33Utility::sign_file(
        csd.CertificateData(), static_cast<uint32_t>(csd.Certificate.size()), csd.KeyData(),
        static_cast<uint32_t>(csd.Key.size()), csd.Password.c_str(), uuids, 1, "EKU9003173C9",
        "2024-03-15T10:20:30", CFDI33::CFDI_3_3_CANCELACION, "02", "", false, "");
    if (result.Status != CFDI33::SIGN_OK) {
        std::fprintf(stderr, "sign_file: %d %s\n", static_cast<int>(result.Status),
                     result.Message.c_str());
        return 1;
    }
    std::ofstream file(argv[1], std::ios::binary);
    file << result.SignedXml;
    return file.good() ? 0 : 1;
}
