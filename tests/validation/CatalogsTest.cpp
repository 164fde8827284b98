/*
 * Checks catalog lookups against the built-in database and against small user databases written to
 * scratch files. A lookup goes from a table or catalog name to a key and then to the row's
 * validity on a date; Catalogs::Load decides beforehand, table by table, whether the rows come
 * from the built-in or the user database. Tests of built-in data share one loaded instance, so
 * their expectations depend on the shipped rows.
 */
#include "validation/catalogs/Catalogs.h"
#include "tests/validation/support/ScratchDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace cfdi33::validation {
namespace {

using testing::ScratchDatabase;

// The database is loaded on the first call only; later calls return the same instance, so row
// pointers from separate calls can be compared.
std::shared_ptr<const Catalogs> BuiltIn() {
    static const auto catalogs = Catalogs::Load(Catalogs::DefaultDatabase(), "");
    return catalogs;
}

TEST(Catalogs, FindsTheRowsOfTheBuiltInDatabaseByTableOrCatalogName) {
    const auto catalogs = BuiltIn();
    const CatalogRow* peso = catalogs->Find("cfdi_40_monedas", "MXN", "2024-01-10");
    ASSERT_NE(peso, nullptr);
    EXPECT_EQ(peso->Get("decimales"), "2");
    // An unknown column reads as an empty string, so Get alone cannot tell it from a column that
    // is empty.
    EXPECT_EQ(peso->Get("no such column"), "");
    // Pointer equality: both names must lead to the very same row, not to an equal copy.
    EXPECT_EQ(catalogs->Find("c_Moneda", "MXN", "2024-01-10"), peso);
    EXPECT_EQ(catalogs->Find("c_Moneda", "XYZ", "2024-01-10"), nullptr);
    EXPECT_EQ(catalogs->Find("c_NoSuchCatalog", "MXN", "2024-01-10"), nullptr);
    // Tables keyed by more than one column are found by their whole key.
    const CatalogRow* jalisco = catalogs->FindByKey("c_Estado", {"JAL", "MEX"}, "2024-01-10");
    ASSERT_NE(jalisco, nullptr);
    EXPECT_EQ(jalisco->Get("texto"), "Jalisco");
    // Rows keep the database's order.
    const auto& rates = catalogs->Rows("c_TasaOCuota");
    ASSERT_FALSE(rates.empty());
    EXPECT_FALSE(rates.front().Get("impuesto").empty());
}

TEST(Catalogs, TakesARowOnlyWithinItsValidity) {
    const auto catalogs = BuiltIn();
    // 06 is in force from 2024-12-13; ESD from 2023-05-29.
    EXPECT_EQ(catalogs->Find("c_ObjetoImp", "06", "2024-12-12"), nullptr);
    EXPECT_NE(catalogs->Find("c_ObjetoImp", "06", "2024-12-13"), nullptr);
    // FindAnyDate leaves validity out, so it finds the key whatever the date.
    EXPECT_NE(catalogs->FindAnyDate("c_ObjetoImp", "06"), nullptr);
    EXPECT_EQ(catalogs->Find("c_Moneda", "ESD", "2023-05-28"), nullptr);
    EXPECT_NE(catalogs->Find("c_Moneda", "ESD", "2023-05-29"), nullptr);
    // Ended 2023-06-30, the last day it counts.
    EXPECT_NE(catalogs->FindByKey("nomina_estados", {"DIF", "MEX"}, "2023-06-30"), nullptr);
    EXPECT_EQ(catalogs->FindByKey("nomina_estados", {"DIF", "MEX"}, "2023-07-01"), nullptr);
    // The date part of a Fecha is what counts.
    EXPECT_NE(catalogs->Find("c_ObjetoImp", "06", "2024-12-13T00:00:00"), nullptr);

    // The start day itself counts, and an empty vigencia_hasta means no end, so 2099 is still
    // valid.
    const CatalogRow row({{"id", "X"}, {"vigencia_desde", "2022-01-01"}, {"vigencia_hasta", ""}});
    EXPECT_TRUE(row.ValidOn("2022-01-01"));
    EXPECT_FALSE(row.ValidOn("2021-12-31"));
    EXPECT_TRUE(row.ValidOn("2099-01-01"));
    // An empty date skips the check: compared as text it would sort before 2022-01-01 and be
    // refused.
    EXPECT_TRUE(row.ValidOn(""));
}

TEST(Catalogs, ShipsNoPostalCodesOrProductKeys) {
    const auto catalogs = BuiltIn();
    EXPECT_FALSE(catalogs->HasData("c_CodigoPostal"));
    EXPECT_FALSE(catalogs->HasData("c_ClaveProdServ"));
    EXPECT_TRUE(catalogs->HasData("c_RegimenFiscal"));
}

TEST(Catalogs, AUserDatabaseReplacesTheTablesItHasRowsFor) {
    // Four tables for four outcomes: postal codes fill a catalog that is empty in the built-in
    // database, currencies replace a filled one, the uses table has no rows, and the last belongs
    // to no catalog.
    const ScratchDatabase user(
        "CREATE TABLE cfdi_40_codigos_postales(id text, estado text, vigencia_desde text, "
        "vigencia_hasta text);"
        "INSERT INTO cfdi_40_codigos_postales VALUES('42501', 'HID', '2022-01-01', '');"
        "CREATE TABLE cfdi_40_monedas(id text, texto text, decimales int, porcentaje_variacion int,"
        "  vigencia_desde text, vigencia_hasta text);"
        "INSERT INTO cfdi_40_monedas VALUES('MXN', 'Peso Mexicano', 2, 0, '2022-01-01', '');"
        "CREATE TABLE cfdi_40_usos_cfdi(id text, texto text, vigencia_desde text, vigencia_hasta "
        "text);"
        "CREATE TABLE something_else(id text);"
        "INSERT INTO something_else VALUES('x');");
    const auto catalogs = Catalogs::Load(Catalogs::DefaultDatabase(), user.Path());
    ASSERT_TRUE(catalogs->HasData("c_CodigoPostal"));
    EXPECT_EQ(catalogs->Find("c_CodigoPostal", "42501", "2024-01-10")->Get("estado"), "HID");
    EXPECT_EQ(catalogs->Find("c_CodigoPostal", "00000", "2024-01-10"), nullptr);
    // The user's currencies replace the built-in ones whole.
    EXPECT_EQ(catalogs->Find("c_Moneda", "MXN", "2024-01-10")->Get("porcentaje_variacion"), "0");
    // USD is only in the built-in table, so finding it would mean that the two tables had been
    // merged.
    EXPECT_EQ(catalogs->Find("c_Moneda", "USD", "2024-01-10"), nullptr);
    // An empty table replaces nothing, and a table of no catalog is not read.
    EXPECT_NE(catalogs->Find("c_UsoCFDI", "G03", "2024-01-10"), nullptr);
    EXPECT_TRUE(catalogs->Rows("something_else").empty());
    // Loading with a user database must leave the shared built-in instance as it was.
    EXPECT_FALSE(BuiltIn()->HasData("c_CodigoPostal"));
}

TEST(Catalogs, RefusesWhatIsNotACatalogDatabaseNamingTheFile) {
    // A readable SQLite database with rows but no catalog table must be refused just as a missing
    // file is. Compare the test above, where an unknown table beside known ones is merely ignored.
    const ScratchDatabase unrelated(
        "CREATE TABLE people(id text); INSERT INTO people VALUES('a');");
    for (const std::string& user :
         {std::string("/nonexistent/catalogs.sqlite"), unrelated.Path()}) {
        try {
            Catalogs::Load(Catalogs::DefaultDatabase(), user);
            // ADD_FAILURE does not return, so the loop still tries the remaining path.
            ADD_FAILURE() << user << " was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(user), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(Catalogs::Load("/nonexistent/builtin.sqlite", ""), std::runtime_error);
}

}  // namespace
}  // namespace cfdi33::validation
