#include "sandbox/signing/FiscalStamp.h"

#include "common/XmlEscape.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace cfdi33::sandbox {

using tools::EscapeXml;

std::string StampOriginalString(const FiscalStampData& stamp) {
    std::string text =
        "||1.1|" + stamp.uuid + "|" + stamp.fecha_timbrado + "|" + stamp.rfc_prov_certif + "|";
    // An empty legend drops its separator too: the text runs RFC|seal, not RFC||seal.
    if (!stamp.leyenda.empty()) text += stamp.leyenda + "|";
    text += stamp.sello_cfd + "|" + stamp.no_certificado_sat + "||";
    return text;
}

std::string BuildFiscalStampDocument(const FiscalStampData& stamp, const StampSigner& signer) {
    const std::string sello_sat = signer.Sign(StampOriginalString(stamp));
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<tfd:TimbreFiscalDigital xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
        "xsi:schemaLocation=\"http://www.sat.gob.mx/TimbreFiscalDigital "
        "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd\" "
        "Version=\"1.1\"";
    // Escaping happens only here. The seal covers the unescaped values, which are what an XML
    // parser hands back to a verifier.
    auto attribute = [&xml](const char* name, const std::string& value) {
        xml += std::string(" ") + name + "=\"" + EscapeXml(value) + "\"";
    };
    attribute("UUID", stamp.uuid);
    attribute("FechaTimbrado", stamp.fecha_timbrado);
    attribute("RfcProvCertif", stamp.rfc_prov_certif);
    if (!stamp.leyenda.empty()) attribute("Leyenda", stamp.leyenda);
    attribute("SelloCFD", stamp.sello_cfd);
    attribute("NoCertificadoSAT", stamp.no_certificado_sat);
    attribute("SelloSAT", sello_sat);
    xml += "/>";
    return xml;
}

std::string NewUuid() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for a UUID");
    // Sets the version and variant bits and keeps the rest random: 0xAB in byte 6 becomes 0x4B,
    // and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace cfdi33::sandbox
