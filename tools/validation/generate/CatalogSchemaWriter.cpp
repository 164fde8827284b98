// Build-time program: writes catCFDI.xsd, the schema of the CFDI catalogs
// that cfdv40.xsd and cfdv33.xsd import, from the catalog database.
//   cfdi33_catalog_schema DATABASE OUTPUT [3.3]
//
// With 3.3 the keys come from the CFDI 3.3 tables (cfdi_*), which differ
// from 4.0's (UsoCFDI P01, say, exists in 3.3 only); a catalog 3.3 does not
// have (c_Estado, which Nómina imports) is taken from 4.0.
//
// Each c_* type is an enumeration of every key the catalog has ever had: a
// schema knows no dates, and the rules check validity at the document's
// Fecha. The two catalogs whose rows are not shipped are patterns.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct CatalogType {
    const char* type;
    const char* table;    // empty for a pattern
    const char* pattern;  // empty for an enumeration
    const char* key = "id";
    const char* table33 = "";  // the CFDI 3.3 table; empty: the same as 4.0
    // A table whose keys belong to the type too (same key column).
    const char* also = "";
};

// The types the shipped schemas import (cfdv40, cfdv33, Pagos 2.0,
// Nómina 1.2) and the few more the catalogs hold.
const CatalogType kTypes[] = {
    {"c_Aduana", "cfdi_40_aduanas", ""},
    {"c_ClaveProdServ", "", "[0-9]{8}"},
    {"c_ClaveUnidad", "cfdi_40_claves_unidades", "", "id", "cfdi_claves_unidades"},
    {"c_CodigoPostal", "", "[0-9]{5}"},
    // Nómina's ClaveEntFed is its one user: payroll of 2017 to mid-2023
    // writes Mexico City as DIF, which the Nómina table keeps with its dates
    // and the CFDI 4.0 table no longer has.
    {"c_Estado", "cfdi_40_estados", "", "estado", "", "nomina_estados"},
    {"c_Exportacion", "cfdi_40_exportaciones", ""},
    {"c_FormaPago", "cfdi_40_formas_pago", "", "id", "cfdi_formas_pago"},
    {"c_Impuesto", "cfdi_40_impuestos", "", "id", "cfdi_impuestos"},
    {"c_Meses", "cfdi_40_meses", ""},
    {"c_MetodoPago", "cfdi_40_metodos_pago", "", "id", "cfdi_metodos_pago"},
    {"c_Moneda", "cfdi_40_monedas", "", "id", "cfdi_monedas"},
    {"c_ObjetoImp", "cfdi_40_objetos_impuestos", ""},
    {"c_Pais", "cfdi_40_paises", "", "id", "cfdi_paises"},
    {"c_PatenteAduanal", "cfdi_40_patentes_aduanales", ""},
    {"c_Periodicidad", "cfdi_40_periodicidades", ""},
    {"c_RegimenFiscal", "cfdi_40_regimenes_fiscales", "", "id", "cfdi_regimenes_fiscales"},
    {"c_TipoDeComprobante", "cfdi_40_tipos_comprobantes", "", "id", "cfdi_tipos_comprobantes"},
    {"c_TipoFactor", "cfdi_40_tipos_factores", "", "id", "cfdi_tipos_factores"},
    {"c_TipoRelacion", "cfdi_40_tipos_relaciones", "", "id", "cfdi_tipos_relaciones"},
    {"c_UsoCFDI", "cfdi_40_usos_cfdi", "", "id", "cfdi_usos_cfdi"},
};

// Makes a key fit for a double-quoted XML attribute, which is why the apostrophe can stay as it
// is. Going character by character keeps an ampersand that was just written from being escaped
// again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Collects the distinct keys of one table. The set sorts them, so the schema does not depend on
// the order of the rows. Gives false, after a message, when the query cannot be prepared or no key
// is found.
bool Keys(sqlite3* database, const std::string& table, const std::string& key,
          std::set<std::string>& keys) {
    // SQL parameters cannot stand for table or column names, so the names are joined in as quoted
    // identifiers. They come from kTypes, not from the command line.
    const std::string sql = "SELECT DISTINCT \"" + key + "\" FROM \"" + table + "\"";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        std::cerr << table << ": " << sqlite3_errmsg(database) << '\n';
        return false;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The text belongs to SQLite and lasts only until the next step, so it is copied into the
        // set. A NULL key gives a null pointer and is skipped.
        const unsigned char* id = sqlite3_column_text(statement, 0);
        if (id) keys.insert(reinterpret_cast<const char*>(id));
    }
    sqlite3_finalize(statement);
    // An empty table has to count as a failure: a restriction without enumerations would accept
    // any string.
    if (keys.empty()) std::cerr << table << ": no rows\n";
    return !keys.empty();
}

}  // namespace

int main(int argc, char** argv) {
    const bool cfdi33 = argc == 4 && std::string(argv[3]) == "3.3";
    if (argc != 3 && !cfdi33) {
        std::cerr << "usage: cfdi33_catalog_schema DATABASE OUTPUT [3.3]\n";
        return 2;
    }
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(argv[1], &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::cerr << argv[1] << ": " << sqlite3_errmsg(database) << '\n';
        sqlite3_close(database);
        return 1;
    }
    std::string xsd =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- Written at build time from the catalog database" +
        std::string(cfdi33 ? ", CFDI 3.3 tables" : "") +
        ". -->\n"
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"\n"
        "           xmlns:catCFDI=\"http://www.sat.gob.mx/sitio_internet/cfd/catalogos\"\n"
        "           targetNamespace=\"http://www.sat.gob.mx/sitio_internet/cfd/catalogos\"\n"
        "           elementFormDefault=\"qualified\" attributeFormDefault=\"unqualified\">\n";
    bool ok = true;
    for (const CatalogType& type : kTypes) {
        xsd += "  <xs:simpleType name=\"" + std::string(type.type) + "\">\n";
        xsd += "    <xs:restriction base=\"xs:string\">\n";
        if (*type.pattern) {
            xsd += "      <xs:pattern value=\"" + std::string(type.pattern) + "\"/>\n";
        } else {
            std::set<std::string> keys;
            const char* table = cfdi33 && *type.table33 ? type.table33 : type.table;
            ok = Keys(database, table, type.key, keys) && ok;
            if (*type.also) ok = Keys(database, type.also, type.key, keys) && ok;
            for (const std::string& key : keys)
                xsd += "      <xs:enumeration value=\"" + Escaped(key) + "\"/>\n";
        }
        xsd += "    </xs:restriction>\n  </xs:simpleType>\n";
    }
    xsd += "</xs:schema>\n";
    sqlite3_close(database);
    if (!ok) return 1;

    const std::string output = argv[2];
    const std::string partial = output + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << xsd;
        if (!out) {
            std::cerr << partial << ": cannot be written\n";
            return 1;
        }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}
