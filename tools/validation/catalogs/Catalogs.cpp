/*
 * Copies catalog tables from SQLite into memory once and answers lookups from there. Load reads
 * every table of the built-in database, lets a user's database replace tables of the same name,
 * and files each row's index under its key. Both databases are closed by the time it returns, so
 * no lookup touches SQLite. Lookups pass the name through TableName, so "c_Moneda" and
 * "cfdi_40_monedas" reach the same table. An unknown table, key or column gives null or an empty
 * result, whereas a database that cannot be opened or read makes Load throw.
 */
#include "validation/catalogs/Catalogs.h"

#include "validation/catalogs/DataFolder.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace cfdi33::validation {
namespace {

// Get and Rows return references, so their "nothing there" answers need objects that outlive the
// call.
const std::string kEmpty;
const std::vector<CatalogRow> kNoRows;

// The catalogs by the names the matrices and schemas use.
const std::map<std::string, std::string, std::less<>> kTableOfCatalog = {
    {"c_Aduana", "cfdi_40_aduanas"},
    {"c_ClaveProdServ", "cfdi_40_productos_servicios"},
    {"c_ClaveUnidad", "cfdi_40_claves_unidades"},
    {"c_CodigoPostal", "cfdi_40_codigos_postales"},
    {"c_Colonia", "cfdi_40_colonias"},
    {"c_Estado", "cfdi_40_estados"},
    {"c_Exportacion", "cfdi_40_exportaciones"},
    {"c_FormaPago", "cfdi_40_formas_pago"},
    {"c_Impuesto", "cfdi_40_impuestos"},
    {"c_Localidad", "cfdi_40_localidades"},
    {"c_Meses", "cfdi_40_meses"},
    {"c_MetodoPago", "cfdi_40_metodos_pago"},
    {"c_Moneda", "cfdi_40_monedas"},
    {"c_Municipio", "cfdi_40_municipios"},
    {"c_NumPedimentoAduana", "cfdi_40_numeros_pedimento_aduana"},
    {"c_ObjetoImp", "cfdi_40_objetos_impuestos"},
    {"c_Pais", "cfdi_40_paises"},
    {"c_PatenteAduanal", "cfdi_40_patentes_aduanales"},
    {"c_Periodicidad", "cfdi_40_periodicidades"},
    {"c_RegimenFiscal", "cfdi_40_regimenes_fiscales"},
    {"c_TasaOCuota", "cfdi_40_reglas_tasa_cuota"},
    {"c_TipoCadenaPago", "pagos_tipos_cadena_pago"},
    {"c_TipoDeComprobante", "cfdi_40_tipos_comprobantes"},
    {"c_TipoFactor", "cfdi_40_tipos_factores"},
    {"c_TipoRelacion", "cfdi_40_tipos_relaciones"},
    {"c_UsoCFDI", "cfdi_40_usos_cfdi"},
};

// A name without an alias is taken as a table name already. The view returned points into the
// constant map or into the caller's text, so it must not outlive the argument.
std::string_view TableName(std::string_view table) {
    const auto alias = kTableOfCatalog.find(table);
    return alias == kTableOfCatalog.end() ? table : std::string_view(alias->second);
}

struct LoadedTable {
    std::shared_ptr<const CatalogRow::ColumnNames> names;
    std::vector<std::string> key_columns;  // the primary key's, in its order
    std::vector<std::vector<std::string>> rows;
};

// A key's values as one string; the separator is in no catalog value.
constexpr char kKeySeparator = '\x1f';

// Without the separator, the keys {"1", "23"} and {"12", "3"} would both become "123". A single
// value comes back unchanged, which is what lets FindAnyDate search with the bare id.
std::string JoinedKey(const std::vector<std::string>& values) {
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) joined += kKeySeparator;
        joined += values[i];
    }
    return joined;
}

class Database {
public:
    explicit Database(const std::string& path) : path_(path) {
        if (sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite hands out a handle even when it fails; no destructor runs.
            sqlite3_close(handle_);
            Fail("cannot be opened");
        }
    }
    ~Database() { sqlite3_close(handle_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::vector<std::string> Tables() {
        std::vector<std::string> names;
        Query(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "ORDER BY name",
            [&](sqlite3_stmt* row) { names.push_back(Text(row, 0)); });
        return names;
    }

    // Column names are taken from the first row, so a table without rows comes back with an empty
    // names list, and Load has to check for that before it asks for the first column.
    LoadedTable Read(const std::string& table) {
        LoadedTable loaded;
        auto names = std::make_shared<CatalogRow::ColumnNames>();
        // rowid order is the order the statements inserted the rows.
        Query("SELECT * FROM \"" + table + "\" ORDER BY rowid", [&](sqlite3_stmt* row) {
            const int count = sqlite3_column_count(row);
            if (names->empty())
                for (int i = 0; i < count; ++i) names->push_back(sqlite3_column_name(row, i));
            std::vector<std::string> values;
            values.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) values.push_back(Text(row, i));
            loaded.rows.push_back(std::move(values));
        });
        loaded.names = std::move(names);
        loaded.key_columns = KeyColumns(table);
        return loaded;
    }

private:
    // The primary key's columns in the key's order; empty for a table
    // declared without one.
    std::vector<std::string> KeyColumns(const std::string& table) {
        std::vector<std::pair<int, std::string>> ranked;
        Query("PRAGMA table_info(\"" + table + "\")", [&](sqlite3_stmt* row) {
            // Column 5 of table_info is the column's place in the primary key, counted from 1, and
            // 0 for a column outside it; column 1 is the name.
            const int rank = sqlite3_column_int(row, 5);
            if (rank > 0) ranked.emplace_back(rank, Text(row, 1));
        });
        // table_info lists columns as the table declares them, which may differ from the key's
        // order. Sorting by rank turns (2, "b"), (1, "a") into a, b, the order FindByKey's callers
        // must give their values in.
        std::sort(ranked.begin(), ranked.end());
        std::vector<std::string> columns;
        columns.reserve(ranked.size());
        for (auto& [rank, name] : ranked) columns.push_back(std::move(name));
        return columns;
    }

    static std::string Text(sqlite3_stmt* row, int column) {
        // SQL NULL arrives as a null pointer and is stored as an empty string, so later code
        // cannot tell the two apart.
        const unsigned char* text = sqlite3_column_text(row, column);
        return text ? reinterpret_cast<const char*>(text) : std::string();
    }

    template <typename OnRow>
    void Query(const std::string& sql, OnRow on_row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            Fail(sqlite3_errmsg(handle_));
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) on_row(statement);
        // Finalized before the result is judged, so the statement is released on an error too. By
        // then on_row may have seen some rows; Read's partial table is dropped when Fail throws.
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE) Fail(sqlite3_errmsg(handle_));
    }

    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error("catalog database " + path_ + ": " + why);
    }

    std::string path_;
    sqlite3* handle_ = nullptr;
};

}  // namespace

CatalogRow::CatalogRow(const std::map<std::string, std::string>& columns) {
    // names_ and values_ are parallel: Get finds a column's index in one and reads the other at
    // it, so both must be filled in the same order.
    auto names = std::make_shared<ColumnNames>();
    for (const auto& [name, value] : columns) {
        names->push_back(name);
        values_.push_back(value);
    }
    names_ = std::move(names);
}

// A column the row does not have reads as empty, just like an empty value; ValidOn relies on this
// for tables without validity columns.
const std::string& CatalogRow::Get(std::string_view column) const {
    if (!names_) return kEmpty;
    for (size_t i = 0; i < names_->size(); ++i)
        if ((*names_)[i] == column) return values_[i];
    return kEmpty;
}

// Both ends are inclusive, an empty bound is open, and an empty date accepts any row.
bool CatalogRow::ValidOn(std::string_view date) const {
    if (date.empty()) return true;
    const std::string& from = Get("vigencia_desde");
    const std::string& to = Get("vigencia_hasta");
    // The dates are ISO "YYYY-MM-DD" (a time may follow the day): the text
    // order is the date order over the first ten characters.
    const std::string_view day = date.substr(0, 10);
    if (!from.empty() && std::string_view(from).substr(0, 10) > day) return false;
    // Cutting both sides to the day keeps the last day valid: "2023-12-31T10:00:00" against a
    // bound of "2023-12-31" compares equal, while the uncut text would sort after it.
    return to.empty() || day <= std::string_view(to).substr(0, 10);
}

std::shared_ptr<const Catalogs> Catalogs::Load(const std::string& builtin_database,
                                               const std::string& user_database) {
    auto catalogs = std::shared_ptr<Catalogs>(new Catalogs());
    // Turns a loaded table into rows plus a key index and stores it under its name. The rows share
    // one list of column names, and the index holds positions in the rows vector, so rows must not
    // be reordered afterwards.
    auto take = [&](const std::string& name, LoadedTable loaded) {
        Table table;
        table.rows.reserve(loaded.rows.size());
        for (auto& values : loaded.rows) table.rows.emplace_back(loaded.names, std::move(values));
        // A table declared without a primary key is keyed by "id", or by
        // its first column when it has none.
        std::vector<std::string> key_columns = loaded.key_columns;
        if (key_columns.empty() && !loaded.names->empty()) {
            const bool has_id =
                std::find(loaded.names->begin(), loaded.names->end(), "id") != loaded.names->end();
            key_columns.push_back(has_id ? "id" : loaded.names->front());
        }
        for (size_t i = 0; i < table.rows.size(); ++i) {
            std::vector<std::string> values;
            values.reserve(key_columns.size());
            for (const std::string& column : key_columns)
                values.push_back(table.rows[i].Get(column));
            // A row whose first key value is empty stays out of the index: Rows still shows it,
            // but no lookup by key finds it. A table without columns has no rows either, so
            // front() always has a value here.
            if (!values.front().empty()) table.by_key.emplace(JoinedKey(values), i);
        }
        // Assignment replaces the whole table, so a user's table takes the place of the built-in
        // one and is not merged with it.
        catalogs->tables_[name] = std::move(table);
    };
    {
        Database builtin(builtin_database);
        for (const std::string& name : builtin.Tables()) take(name, builtin.Read(name));
    }
    if (!user_database.empty()) {
        Database user(user_database);
        bool any_known = false;
        for (const std::string& name : user.Tables()) {
            // Tables the built-in database does not have are skipped, whatever they hold.
            if (catalogs->tables_.count(name) == 0) continue;
            any_known = true;
            LoadedTable loaded = user.Read(name);
            // An empty user table leaves the built-in rows in place, yet it has already counted as
            // known, so it does not cause the error below.
            if (!loaded.rows.empty()) take(name, std::move(loaded));
        }
        if (!any_known)
            throw std::runtime_error("catalog database " + user_database +
                                     ": none of the catalog tables");
    }
    return catalogs;
}

std::string Catalogs::DefaultDatabase() { return ValidationDataFolder() + "/catalogs.sqlite"; }

bool Catalogs::HasData(std::string_view table) const { return !Rows(table).empty(); }

const CatalogRow* Catalogs::Find(std::string_view table, std::string_view id,
                                 std::string_view date) const {
    // Fits tables keyed by one column; where the key has several, the id alone does not equal the
    // joined key and nothing is found.
    return FindByKey(table, {std::string(id)}, date);
}

const CatalogRow* Catalogs::FindByKey(std::string_view table, const std::vector<std::string>& key,
                                      std::string_view date) const {
    const auto found = tables_.find(TableName(table));
    if (found == tables_.end()) return nullptr;
    const auto [first, last] = found->second.by_key.equal_range(JoinedKey(key));
    // One key may have several rows with different validity periods, so an expired row does not
    // end the search; null means that none is valid on the date. The pointer refers into the table
    // and lives as long as the Catalogs.
    for (auto it = first; it != last; ++it) {
        const CatalogRow& row = found->second.rows[it->second];
        if (row.ValidOn(date)) return &row;
    }
    return nullptr;
}

const CatalogRow* Catalogs::FindAnyDate(std::string_view table, std::string_view id) const {
    const auto found = tables_.find(TableName(table));
    if (found == tables_.end()) return nullptr;
    // ValidOn is not asked, so an expired row is found too; this tells an id that was once valid
    // from one that is unknown.
    const auto row = found->second.by_key.find(std::string_view(id));
    return row == found->second.by_key.end() ? nullptr : &found->second.rows[row->second];
}

const std::vector<CatalogRow>& Catalogs::Rows(std::string_view table) const {
    const auto found = tables_.find(TableName(table));
    return found == tables_.end() ? kNoRows : found->second.rows;
}

}  // namespace cfdi33::validation
