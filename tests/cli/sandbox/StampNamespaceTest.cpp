// stamp places the stamp by the parsed namespace, whatever form the text
// gives it, and what it writes passes the schema: checked through the real
// program against the real sandbox.
#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/CliTestSandbox.h"
#include "tests/cli/support/OutputLines.h"
#include "tests/cli/support/TestFiles.h"

#include "document/TaxDocument.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

class StampNamespace : public ::testing::Test {
protected:
    ProgramRun Cli(const std::vector<std::string>& arguments) {
        std::vector<std::string> full{CFDI33_CLI_PROGRAM, arguments.front(), "--url",
                                      sandbox_.Url(),     "--token-file",    sandbox_.TokenFile()};
        full.insert(full.end(), arguments.begin() + 1, arguments.end());
        return RunProgram(full);
    }

    Sandbox sandbox_;
    TemporaryFolder folder_;
};

// The complement's namespace spelt with a character reference: any XML
// reader takes it as the CFDI 4.0 namespace, so the stamp goes into it and no
// second Complemento is made.
TEST_F(StampNamespace, TheStampGoesIntoTheComplementTheParserSees) {
    const struct {
        const char* name;
        const char* complement;
    } cases[] = {
        {"empty", "<c:Complemento xmlns:c=\"http://www.sat.gob.mx/cfd/&#52;\"/>"},
        {"open", "<c:Complemento xmlns:c=\"http://www.sat.gob.mx/cfd/&#x34;\">\n</c:Complemento>"},
    };
    int folio = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = SampleDocument("NS-" + std::to_string(++folio));
        xml.insert(xml.rfind("</cfdi:Comprobante>"), c.complement);
        const std::string input =
            folder_.Write(std::string(c.name) + ".xml", SealWithIssuerCsd(xml));
        const std::string out = folder_.Path() + "/out-" + c.name;

        const ProgramRun run = Cli({"stamp", "--json", "--out", out, input});
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        ASSERT_EQ(LinesWith(run.out, "\"result\":\"stamped\"").size(), 1u) << run.out;

        const std::string written = ReadFile(out + "/" + c.name + ".xml");
        const document::TaxDocument stamped = document::TaxDocument::Parse(written);
        ASSERT_EQ(stamped.Complements().size(), 1u) << written;
        ASSERT_NE(stamped.FiscalStamp(), nullptr) << written;
        EXPECT_EQ(stamped.FiscalStamp()->parent, stamped.Complements().front());
        EXPECT_EQ(stamped.StampLayoutProblem(), "");

        // Reviewed as the document received: valid as it stood when it was
        // stamped, no structure (301) refused and its own stamp no 307.
        const ProgramRun validated =
            RunProgram({CFDI33_CLI_PROGRAM, "validate", "--json", out + "/" + c.name + ".xml"});
        EXPECT_EQ(validated.out.find("\"301\""), std::string::npos) << validated.out;
        EXPECT_NE(validated.out.find("\"result\":\"valid\""), std::string::npos) << validated.out;
    }
}

// A second Complemento is refused before anything is sent.
TEST_F(StampNamespace, ASecondComplementIsRefusedBeforeTheCall) {
    std::string xml = SampleDocument("NS-3");
    xml.insert(xml.rfind("</cfdi:Comprobante>"),
               "<cfdi:Complemento/><c:Complemento xmlns:c=\"http://www.sat.gob.mx/cfd/&#52;\"/>");
    const std::string input = folder_.Write("two.xml", SealWithIssuerCsd(xml));
    const ProgramRun run = Cli({"stamp", "--no-validate", "--out", folder_.Path() + "/out", input});
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("2 Complemento elements; CFDI 4.0 allows 1"), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace cfdi33::testing
