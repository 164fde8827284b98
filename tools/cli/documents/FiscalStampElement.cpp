/*
 * Builds the stamp's XML as one string, attribute by attribute, in the layout that kind selects.
 * Both layouts declare the tfd and xsi prefixes on the element itself, and each field of the stamp
 * passes through EscapeXml in AppendAttribute.
 */
#include "cli/documents/FiscalStampElement.h"

#include "common/XmlEscape.h"

namespace cfdi33::cli {

namespace {

// Only the value is escaped; name is written as it stands and must already be a valid attribute
// name. The leading space lets calls follow one another.
void AppendAttribute(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += cfdi33::tools::EscapeXml(value);
    out += '"';
}

}  // namespace

std::string BuildFiscalStampElement(const CFDI33::FiscalStamp& stamp,
                                    CFDI33::StampResponseKind kind) {
    std::string out =
        "<tfd:TimbreFiscalDigital"
        " xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
    if (kind == CFDI33::TFD_1_0) {
        // schemaLocation is a pair of namespace and schema address; the literals join into one
        // string, and the space that ends the first keeps the two apart.
        AppendAttribute(out, "xsi:schemaLocation",
                        "http://www.sat.gob.mx/TimbreFiscalDigital "
                        "http://www.sat.gob.mx/sitio_internet/TimbreFiscalDigital/"
                        "TimbreFiscalDigital.xsd");
        AppendAttribute(out, "version", stamp.Version.empty() ? "1.0" : stamp.Version);
        AppendAttribute(out, "UUID", stamp.UUID);
        AppendAttribute(out, "FechaTimbrado", stamp.FechaTimbrado);
        AppendAttribute(out, "selloCFD", stamp.SelloCFD);
        AppendAttribute(out, "noCertificadoSAT", stamp.NoCertificadoSAT);
        AppendAttribute(out, "selloSAT", stamp.SelloSAT);
    } else {
        AppendAttribute(out, "xsi:schemaLocation",
                        "http://www.sat.gob.mx/TimbreFiscalDigital "
                        "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/"
                        "TimbreFiscalDigitalv11.xsd");
        AppendAttribute(out, "Version", stamp.Version.empty() ? "1.1" : stamp.Version);
        AppendAttribute(out, "UUID", stamp.UUID);
        AppendAttribute(out, "FechaTimbrado", stamp.FechaTimbrado);
        AppendAttribute(out, "RfcProvCertif", stamp.RfcProvCertif);
        // The one attribute left out when empty; other empty fields are still written, Version
        // with its default.
        if (!stamp.Leyenda.empty()) AppendAttribute(out, "Leyenda", stamp.Leyenda);
        AppendAttribute(out, "SelloCFD", stamp.SelloCFD);
        AppendAttribute(out, "NoCertificadoSAT", stamp.NoCertificadoSAT);
        AppendAttribute(out, "SelloSAT", stamp.SelloSAT);
    }
    out += "/>";
    return out;
}

}  // namespace cfdi33::cli
