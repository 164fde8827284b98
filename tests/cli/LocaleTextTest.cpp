// Text output follows the character set of the user's locale: under a
// Latin-1 locale the authority's "generación" arrives as Latin-1 bytes. JSON
// stays UTF-8, a document written to standard output keeps its bytes, and the
// C locale and UTF-8 ones get UTF-8 as ever.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/SealArguments.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

namespace cfdi33::testing {
namespace {

const std::string kProgram = CFDI33_CLI_PROGRAM;
// Its Fecha is years old: validate refuses it with 401, whose message has an ó.
const std::string kDocument = FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml");
const char* const kLatin1 = "es_MX.ISO-8859-1";

const std::string kUtf8Word = "generaci\xC3\xB3n";
const std::string kLatin1Word = "generaci\xF3n";

ProgramRun InLocale(const char* locale, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kProgram);
    return RunProgram(arguments, {{"LC_ALL", locale}, {"LANG", locale}});
}

bool LocaleExists(const char* name) {
    const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    if (locale == nullptr) return false;
    freelocale(locale);
    return true;
}

TEST(LocaleText, TextFollowsTheLocalesCharacterSetAndJsonStaysUtf8) {
    // scripts/install-deps.sh generates it.
    ASSERT_TRUE(LocaleExists(kLatin1)) << kLatin1 << " is not installed";
    const std::vector<std::string> validate{"validate", "--no-seal-check", kDocument};

    const ProgramRun latin1 = InLocale(kLatin1, validate);
    EXPECT_EQ(latin1.exit_code, 7) << latin1.err;
    EXPECT_NE(latin1.out.find("401  Fecha y hora de " + kLatin1Word), std::string::npos)
        << latin1.out;
    EXPECT_EQ(latin1.out.find(kUtf8Word), std::string::npos);

    for (const char* locale : {"C", "C.UTF-8", "es_MX.UTF-8"}) {
        SCOPED_TRACE(locale);
        const ProgramRun run = InLocale(locale, validate);
        EXPECT_NE(run.out.find(kUtf8Word), std::string::npos) << run.out;
    }

    std::vector<std::string> json = validate;
    json.insert(json.begin(), "--json");
    const ProgramRun latin1_json = InLocale(kLatin1, json);
    EXPECT_EQ(latin1_json.out.find(kLatin1Word), std::string::npos) << latin1_json.out;
    EXPECT_TRUE(latin1_json.out.find(kUtf8Word) != std::string::npos ||
                latin1_json.out.find("generaci\\u00f3n") != std::string::npos)
        << latin1_json.out;
}

TEST(LocaleText, ADocumentOnStandardOutputKeepsItsBytes) {
    ASSERT_TRUE(LocaleExists(kLatin1)) << kLatin1 << " is not installed";
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/sealed.xml";
    const std::vector<std::string> seal = SealArguments({kDocument});
    std::vector<std::string> to_file = seal;
    to_file.insert(to_file.end(), {"-o", file});
    ASSERT_EQ(InLocale("C.UTF-8", to_file).exit_code, 0);
    const std::string sealed = ReadFile(file);
    ASSERT_NE(sealed.find_first_of("\xC3"), std::string::npos);  // has UTF-8 to lose

    std::vector<std::string> to_stdout = seal;
    to_stdout.insert(to_stdout.end(), {"-o", "-"});
    const ProgramRun run = InLocale(kLatin1, to_stdout);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, sealed);
}

}  // namespace
}  // namespace cfdi33::testing
