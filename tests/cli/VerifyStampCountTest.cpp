// verify reads one stamp or none: a forged second TimbreFiscalDigital next to
// the genuine one is refused, not passed behind the first.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/TestFiles.h"

#include <gtest/gtest.h>

#include <regex>

namespace cfdi33::testing {
namespace {

// Splices a second stamp, or an empty second complement, into a genuinely stamped CFDI 4.0 fixture
// and checks that the verify command refuses each result for its own reason. The untouched fixture
// goes through the same helper first and has to pass, so a later refusal can only come from what
// was spliced in. Each document is written to a temporary folder and judged by the child process's
// exit code and output.
const std::string kStampCert = FixturePath("cfdi/sat-certs/SPR190613I52_30001000000500003456.cer");

ProgramRun Verify(const std::string& file) {
    return RunProgram({CFDI33_CLI_PROGRAM, "verify", "--stamp-cert", kStampCert, file});
}

TEST(VerifyStampCount, ASecondStampAnywhereIsRefusedWithItsReason) {
    const std::string genuine = ReadFile(FixturePath("cfdi/cfdi40-stamped-EKU9003173C9.xml"));
    std::smatch found;
    ASSERT_TRUE(std::regex_search(genuine, found, std::regex("<tfd:TimbreFiscalDigital [^>]*/>")));
    // Only the UUID differs from the genuine stamp; the copy keeps all its other attributes, seals
    // included.
    const std::string forged = std::regex_replace(found.str(), std::regex("UUID=\"[^\"]*\""),
                                                  "UUID=\"00000000-0000-4000-8000-000000000000\"");
    // The last closing tag is taken, so the insertion becomes the final child of the root.
    const auto before_end = genuine.rfind("</cfdi:Comprobante>");
    const auto inside_complement = genuine.rfind("</cfdi:Complemento>");
    struct Case {
        const char* name;
        std::string xml;
        const char* reason;
    };
    const Case cases[] = {
        {"in a second cfdi:Complemento",
         genuine.substr(0, before_end) + "<cfdi:Complemento>" + forged + "</cfdi:Complemento>" +
             genuine.substr(before_end),
         "2 TimbreFiscalDigital"},
        {"beside the genuine one",
         genuine.substr(0, inside_complement) + forged + genuine.substr(inside_complement),
         "2 TimbreFiscalDigital"},
        {"an empty second cfdi:Complemento",
         genuine.substr(0, before_end) + "<cfdi:Complemento/>" + genuine.substr(before_end),
         "2 Complemento elements; CFDI 4.0 allows 1"},
    };
    TemporaryFolder folder;
    const ProgramRun baseline = Verify(folder.Write("genuine.xml", genuine));
    ASSERT_EQ(baseline.exit_code, 0) << baseline.out << baseline.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Verify(folder.Write("forged.xml", c.xml));
        EXPECT_NE(run.exit_code, 0) << run.out;
        EXPECT_EQ(run.out.find("every check passed"), std::string::npos) << run.out;
        // Both streams are searched, so the test leaves open which of them carries the reason.
        EXPECT_NE((run.out + run.err).find(c.reason), std::string::npos) << run.out << run.err;
    }
}

}  // namespace
}  // namespace cfdi33::testing
