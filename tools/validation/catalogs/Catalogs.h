// The authority's catalogs (c_Moneda, c_RegimenFiscal, c_UsoCFDI, ...), with
// their validity dates, read once per process and shared by threads.
//
// The catalogs built with the tools have every table but the four the
// authority publishes too large to ship (postal codes, product keys,
// colonias, customs document numbers). A catalog database file the user names
// (the same tables, one SQLite file) supplies them, and any table it has
// rows for replaces the built-in one; it needs no other table.
//
// Tables are named as in the database ("cfdi_40_monedas") or by the
// catalog's name ("c_Moneda"), and keyed by their primary key's columns.
#ifndef CFDI33_TOOLS_VALIDATION_CATALOGS_H
#define CFDI33_TOOLS_VALIDATION_CATALOGS_H

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::validation {

// One row: its columns by the table's column names ("id", "texto",
// "decimales", "vigencia_desde", "vigencia_hasta", ...), as text.
class CatalogRow {
public:
    using ColumnNames = std::vector<std::string>;
    explicit CatalogRow(const std::map<std::string, std::string>& columns);
    // The rows of one table share their column names.
    CatalogRow(std::shared_ptr<const ColumnNames> names, std::vector<std::string> values)
        : names_(std::move(names)), values_(std::move(values)) {}
    // Empty when the table has no such column.
    const std::string& Get(std::string_view column) const;
    // Whether the row is in force on `date` ("YYYY-MM-DD"): vigencia_desde <=
    // date and (vigencia_hasta empty or date <= vigencia_hasta). Any row is
    // for an empty date.
    bool ValidOn(std::string_view date) const;

private:
    std::shared_ptr<const ColumnNames> names_;
    std::vector<std::string> values_;
};

class Catalogs {
public:
    // Throws std::runtime_error naming the file when a database cannot be
    // read, or when the user's has none of the built-in tables (not a
    // catalog database). `user_database` may be empty.
    static std::shared_ptr<const Catalogs> Load(const std::string& builtin_database,
                                                const std::string& user_database);
    // The built-in database: installed beside the programs under
    // share/cfdi33/validation, or the build tree's for programs run there.
    static std::string DefaultDatabase();

    // Whether the table has any rows (false for c_CodigoPostal and
    // c_ClaveProdServ without a user database).
    bool HasData(std::string_view table) const;

    // The row of a table keyed by one column ("id" for most) whose key is
    // `id` and which is valid on `date` ("YYYY-MM-DD", the document's Fecha);
    // null when there is none. A table keyed by more than one column has no
    // row for a single value: it is looked up by its whole key.
    const CatalogRow* Find(std::string_view table, std::string_view id,
                           std::string_view date) const;
    // The row whose key columns, in the table's order (cfdi_40_estados:
    // estado, pais; cfdi_40_municipios and cfdi_40_localidades: their key,
    // estado; cfdi_40_colonias: colonia, codigo_postal), hold `key` and which
    // is valid on `date`; null when none.
    const CatalogRow* FindByKey(std::string_view table, const std::vector<std::string>& key,
                                std::string_view date) const;
    // The row whose key is `id`, whatever its dates; null when none.
    const CatalogRow* FindAnyDate(std::string_view table, std::string_view id) const;
    // Every row of a table (for tables keyed by more than "id", such as
    // cfdi_40_reglas_tasa_cuota), in the database's order.
    const std::vector<CatalogRow>& Rows(std::string_view table) const;

private:
    struct Table {
        std::vector<CatalogRow> rows;
        // The rows by their key columns' values joined (a key is valid at
        // several dates: a row per period).
        std::multimap<std::string, size_t, std::less<>> by_key;
    };
    std::map<std::string, Table, std::less<>> tables_;
};

}  // namespace cfdi33::validation

#endif
