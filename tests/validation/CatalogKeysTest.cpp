// Catalog rows found by their table's whole key and by their validity at the
// document's date: the states, municipalities and localities are keyed by
// two columns, and a state's key changed (DIF until 2023-06-30, then CMX).
#include "tests/validation/support/ScratchDatabase.h"
#include "validation/catalogs/Catalogs.h"

#include <gtest/gtest.h>

#include <string>

namespace cfdi33::validation {
namespace {

using testing::ScratchDatabase;

std::shared_ptr<const Catalogs> BuiltIn() {
    static const auto catalogs = Catalogs::Load(Catalogs::DefaultDatabase(), "");
    return catalogs;
}

const std::string& TextOf(const CatalogRow* row) {
    static const std::string none = "(none)";
    return row == nullptr ? none : row->Get("texto");
}

TEST(CatalogKeys, TablesOfTwoColumnsAreFoundByBoth) {
    const auto catalogs = BuiltIn();
    const char* date = "2024-01-10";
    // Every state numbers its municipalities and localities from 001 and 01.
    EXPECT_EQ(TextOf(catalogs->FindByKey("c_Municipio", {"001", "AGU"}, date)), "Aguascalientes");
    EXPECT_EQ(TextOf(catalogs->FindByKey("c_Municipio", {"001", "BCN"}, date)), "Ensenada");
    EXPECT_EQ(TextOf(catalogs->FindByKey("c_Localidad", {"05", "BCN"}, date)),
              "Playas de Rosarito");
    EXPECT_EQ(TextOf(catalogs->FindByKey("c_Localidad", {"05", "BCS"}, date)), "Loreto");
    EXPECT_EQ(catalogs->FindByKey("c_Municipio", {"001", "XXX"}, date), nullptr);
    // One value names no row of a two-column key, rather than the first
    // state's.
    EXPECT_EQ(catalogs->Find("c_Municipio", "001", date), nullptr);
    EXPECT_EQ(catalogs->FindAnyDate("c_Localidad", "05"), nullptr);
    // Tables of one column give the same row by either call.
    EXPECT_EQ(catalogs->FindByKey("c_Moneda", {"MXN"}, date),
              catalogs->Find("c_Moneda", "MXN", date));
}

TEST(CatalogKeys, MexicoCitysKeyIsTakenAtTheDocumentsDate) {
    const auto catalogs = BuiltIn();
    struct Case {
        const char* date;
        bool dif;
        bool cmx;
    };
    for (const Case& c : {Case{"2021-12-31", true, false}, Case{"2022-01-01", true, true},
                          Case{"2023-06-30", true, true}, Case{"2023-07-01", false, true}}) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(catalogs->FindByKey("nomina_estados", {"DIF", "MEX"}, c.date) != nullptr, c.dif);
        EXPECT_EQ(catalogs->FindByKey("nomina_estados", {"CMX", "MEX"}, c.date) != nullptr, c.cmx);
    }
}

// A user database keyed as the authority's: the same state key in two
// countries is two rows, each found by its country.
TEST(CatalogKeys, AUserDatabaseIsKeyedByItsOwnPrimaryKey) {
    const ScratchDatabase user(
        "CREATE TABLE cfdi_40_estados(estado text, pais text, texto text, vigencia_desde text, "
        "vigencia_hasta text, PRIMARY KEY(estado, pais));"
        "INSERT INTO cfdi_40_estados VALUES('DIF', 'MEX', 'Distrito Federal', '2017-01-01', "
        "'2023-06-30');"
        "INSERT INTO cfdi_40_estados VALUES('DIF', 'ZZZ', 'Elsewhere', '2017-01-01', '');");
    const auto catalogs = Catalogs::Load(Catalogs::DefaultDatabase(), user.Path());
    EXPECT_EQ(TextOf(catalogs->FindByKey("c_Estado", {"DIF", "MEX"}, "2023-06-30")),
              "Distrito Federal");
    EXPECT_EQ(catalogs->FindByKey("c_Estado", {"DIF", "MEX"}, "2023-07-01"), nullptr);
    EXPECT_EQ(TextOf(catalogs->FindByKey("c_Estado", {"DIF", "ZZZ"}, "2023-07-01")), "Elsewhere");
}

}  // namespace
}  // namespace cfdi33::validation
