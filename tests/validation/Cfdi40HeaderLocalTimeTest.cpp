// CFDI40101 and CFDI40126 with a user catalog database of postal codes: the
// Fecha is compared with the local time of LugarExpedicion, summer time
// included.
#include "tests/validation/Cfdi40HeaderTestRun.h"
#include "tests/validation/support/ValidationTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace cfdi33::testing {
namespace {

// The c_CodigoPostal table as the authority publishes it, with places of
// the zones that matter: central (no summer time), the north-west border
// (summer time from the second Sunday of March to the first of November),
// Quintana Roo, the former central rules (April to the last Sunday of
// October) and a row whose zone is unreadable.
constexpr const char* kPostalCodes = R"sql(
CREATE TABLE cfdi_40_codigos_postales(
  id text not null, estado text not null, municipio text not null, localidad text not null,
  estimulo_frontera int not null, vigencia_desde text not null, vigencia_hasta text not null,
  huso_descripcion text not null,
  huso_verano_mes_inicio text not null, huso_verano_dia_inicio text not null,
  huso_verano_hora_inicio text not null, huso_verano_diferencia text not null,
  huso_invierno_mes_inicio text not null, huso_invierno_dia_inicio text not null,
  huso_invierno_hora_inicio text not null, huso_invierno_diferencia text not null,
  PRIMARY KEY(id));
INSERT INTO cfdi_40_codigos_postales VALUES('42501','HID','048','','0','2022-01-01','',
  'Tiempo del Centro','','','','','','','','-6');
INSERT INTO cfdi_40_codigos_postales VALUES('22000','BCN','004','07','1','2022-01-01','',
  'Tiempo del Pacifico en Frontera','Marzo','Segundo domingo','02:00','-7',
  'Noviembre','Primer domingo','02:00','-8');
INSERT INTO cfdi_40_codigos_postales VALUES('77500','ROO','005','','0','2022-01-01','',
  'Tiempo del Sureste','','','','','','','','-5');
INSERT INTO cfdi_40_codigos_postales VALUES('01000','DIF','010','','0','2022-01-01','',
  'Tiempo del Centro','Abril','Primer domingo','02:00','-5',
  'Octubre','Último domingo','02:00','-6');
INSERT INTO cfdi_40_codigos_postales VALUES('01010','DIF','010','','0','2022-01-01','',
  'Tiempo del Centro','','','','','','','','');
)sql";

// Owns a temporary SQLite file: the constructor fills and closes it, the destructor deletes it.
// What is shared is the path, not an open handle, so the catalog has to be read while this object
// is alive.
class PostalCodeDatabase {
public:
    // The process id in the name keeps test programs that run at the same time apart. Two objects
    // within one process would get the same path, and the second would delete the first one's
    // file, so there may be one at a time.
    PostalCodeDatabase()
        : path_(std::filesystem::temp_directory_path() /
                ("cfdi40-postal-codes-" + std::to_string(::getpid()) + ".sqlite")) {
        // A file left by an earlier process with the same id would make CREATE TABLE fail, because
        // the table would already exist. Removing a file that is not there is no error.
        std::filesystem::remove(path_);
        sqlite3* database = nullptr;
        if (sqlite3_open(path_.c_str(), &database) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and it has to be closed
            // then too; closing a null handle does nothing.
            sqlite3_close(database);
            throw std::runtime_error("cannot create " + path_.string());
        }
        char* error = nullptr;
        const int status = sqlite3_exec(database, kPostalCodes, nullptr, nullptr, &error);
        // The message is copied before sqlite3_free releases it. The pointer stays null on
        // success, and a std::string cannot be built from null.
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(database);
        if (status != SQLITE_OK) throw std::runtime_error(message);
    }
    ~PostalCodeDatabase() { std::filesystem::remove(path_); }
    // A copy would delete the same file in its destructor while the other object still hands out
    // the path.
    PostalCodeDatabase(const PostalCodeDatabase&) = delete;
    PostalCodeDatabase& operator=(const PostalCodeDatabase&) = delete;

    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The suite builds one database and its tests share it through the static pointer, which is null
// before SetUpTestSuite and after TearDownTestSuite.
class Cfdi40LocalTimeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database_ = new PostalCodeDatabase(); }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }

    // Moves the base invoice to another place and issue time and runs the header rules as if the
    // clock showed `now`. `now` is central Mexico time whatever the place, while `fecha` is the
    // local time at `place`.
    static validation::ValidationReport Check(const std::string& place, const std::string& fecha,
                                              const std::string& now) {
        std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
        xml = WithAttribute(xml, kRootPath, "LugarExpedicion", place);
        xml = WithAttribute(xml, kRootPath, "Fecha", fecha);
        HeaderRun run;
        run.user_catalogs = database_->Path();
        run.now = now;
        return CheckHeader(xml, run);
    }

    static PostalCodeDatabase* database_;
};

PostalCodeDatabase* Cfdi40LocalTimeTest::database_ = nullptr;

struct LocalTimeCase {
    const char* name;
    const char* place;
    const char* now;       // central Mexico time
    const char* accepted;  // the latest Fecha within the tolerance
    // One second past the limit in the central case, one minute past it in the others.
    const char* refused;
    const char* expected;
};

TEST_F(Cfdi40LocalTimeTest, FechaAheadOfTheLocalTimeIsRefused) {
    // A limit is `now` moved to the zone of the place, plus five minutes. Noon in central time
    // (UTC-6) is 18:00 UTC: 10:00 on the border in winter (UTC-8), 11:00 there in summer (UTC-7)
    // and 13:00 in the south-east (UTC-5). For 01000 the last Sunday of October 2024 is the 27th,
    // so the 20th still has UTC-5 and the limit 13:05, while the 28th has UTC-6 and 12:05.
    const LocalTimeCase cases[] = {
        {"central", "42501", "2024-01-10T12:00:00", "2024-01-10T12:05:00", "2024-01-10T12:05:01",
         "no later than 2024-01-10T12:05:00 (local time at 42501)"},
        {"border in winter", "22000", "2024-01-10T12:00:00", "2024-01-10T10:05:00",
         "2024-01-10T10:06:00", "no later than 2024-01-10T10:05:00 (local time at 22000)"},
        {"border in summer", "22000", "2024-07-10T12:00:00", "2024-07-10T11:05:00",
         "2024-07-10T11:06:00", "no later than 2024-07-10T11:05:00 (local time at 22000)"},
        {"south-east", "77500", "2024-01-10T12:00:00", "2024-01-10T13:05:00", "2024-01-10T13:06:00",
         "no later than 2024-01-10T13:05:00 (local time at 77500)"},
        // The Sunday before the last of October: still summer time there.
        {"last Sunday rule", "01000", "2024-10-20T12:00:00", "2024-10-20T13:05:00",
         "2024-10-20T13:06:00", "no later than 2024-10-20T13:05:00 (local time at 01000)"},
        {"after the last Sunday", "01000", "2024-10-28T12:00:00", "2024-10-28T12:05:00",
         "2024-10-28T12:06:00", "no later than 2024-10-28T12:05:00 (local time at 01000)"},
    };
    for (const LocalTimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(Check(c.place, c.accepted, c.now), ::testing::Not(HasFinding("CFDI40101")));
        const auto report = Check(c.place, c.refused, c.now);
        const validation::Finding* finding = FindingOf(report, "CFDI40101");
        ASSERT_NE(finding, nullptr) << Describe(report);
        EXPECT_EQ(finding->node, kRootPath);
        EXPECT_EQ(finding->attribute, "Fecha");
        EXPECT_EQ(finding->expected, c.expected);
        EXPECT_EQ(finding->found, c.refused);
    }
}

TEST_F(Cfdi40LocalTimeTest, UnreadableTimeZoneIsNotChecked) {
    // The code 01010 is in the catalog, so the place itself is accepted; without a readable offset
    // the time rule can neither pass nor refuse and must say that it was not checked.
    const auto report = Check("01010", "2024-01-10T10:00:00", "2024-01-10T12:00:00");
    EXPECT_THAT(report, NoFindings());
    EXPECT_THAT(report, IsNotChecked("CFDI40101"));
}

TEST_F(Cfdi40LocalTimeTest, PostalCodeOutsideTheCatalogIsRefused) {
    const auto report = Check("99999", "2024-01-10T10:00:00", "2024-01-10T12:00:00");
    const validation::Finding* finding = FindingOf(report, "CFDI40126");
    ASSERT_NE(finding, nullptr) << Describe(report);
    EXPECT_EQ(finding->attribute, "LugarExpedicion");
    EXPECT_EQ(finding->expected, "a key of c_CodigoPostal valid on 2024-01-10");
    EXPECT_EQ(finding->found, "99999");
    // A place that is not in the catalog has no zone to compare with, so the one mistake must not
    // bring a second finding about Fecha.
    EXPECT_THAT(report, ::testing::Not(HasFinding("CFDI40101")));
}

// The date window (401) reads Fecha in the catalog's zone too: 72 hours
// back in Quintana Roo (UTC-5) and on the border in summer (UTC-7), no
// hours more.
TEST_F(Cfdi40LocalTimeTest, TheDateWindowReadsFechaInTheCatalogsZone) {
    const auto validator = MakeTestValidator(nullptr, database_->Path());
    struct Case {
        const char* place;
        const char* fecha;
        const char* now;  // central Mexico time
        bool refused;
    };
    // 13:00 in Quintana Roo and 11:00 on the border in summer are both 18:00 UTC, as is noon in
    // central time, so the accepted rows are exactly 72 hours old and the refused ones a second
    // older. Read as central time, the first Fecha would be 71 hours old and its late row would
    // pass; the border's would be 73 hours old and its accepted row would fail.
    const Case cases[] = {
        {"77500", "2024-01-10T13:00:00", "2024-01-13T12:00:00", false},
        {"77500", "2024-01-10T13:00:00", "2024-01-13T12:00:01", true},
        {"22000", "2024-07-10T11:00:00", "2024-07-13T12:00:00", false},
        {"22000", "2024-07-10T11:00:00", "2024-07-13T12:00:01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " at " + c.now);
        std::string xml = ReadValidationFixture("cfdi40-ingreso.xml");
        xml = WithAttribute(xml, kRootPath, "LugarExpedicion", c.place);
        xml = WithAttribute(xml, kRootPath, "Fecha", c.fecha);
        ValidateOptions options{c.now};
        // The options take a plain pointer, so the validator has to outlive the loop that uses it.
        options.validator = validator.get();
        const auto report = ValidateForTest(xml, options);
        if (c.refused)
            EXPECT_THAT(report, HasFinding("401", "Fecha")) << Describe(report);
        else
            EXPECT_THAT(report, ::testing::Not(HasFinding("401"))) << Describe(report);
    }
}

}  // namespace
}  // namespace cfdi33::testing
