#include "sandbox/server/Router.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/sandbox/TempDir.h"
#include "tests/support/SelfSignedCertificate.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace cfdi33::testing {
namespace {

// The UUID is an attribute of the returned document's root element. pugixml yields null nodes and
// attributes instead of throwing, so a reply without a document gives an empty string.
std::string UuidOf(const web::json::value& reply) {
    pugi::xml_document tree;
    tree.load_string(FirstDocument(reply).c_str());
    return tree.document_element().attribute("UUID").value();
}

TEST(SandboxServer, ServesHttpsWithTheGivenCertificate) {
    TempDir dir;
    // The name must equal the host in the base URL, or the client's host check would fail even
    // with the certificate trusted.
    const auto certificate = GenerateSelfSignedCertificate("127.0.0.1");
    Write(dir.File("cert.pem"), certificate.certificate_pem);
    Write(dir.File("key.pem"), certificate.private_key_pem);
    auto options = TestOptions();
    options.tls_cert = dir.File("cert.pem");
    options.tls_key = dir.File("key.pem");
    RunningSandbox sandbox(options);
    ASSERT_EQ(sandbox.BaseUrl().rfind("https://127.0.0.1:", 0), 0u) << sandbox.BaseUrl();
    // Being self-signed, the certificate also serves as the CA file that verifies it.
    HttpResult result = sandbox.Post("/api/Stamping", DocumentBody("CFDI_4_0", SampleCfdi40()),
                                     dir.File("cert.pem"));
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.Json().at("ResultType").as_string(), "SUCCESS");
    // Without the certificate as trust anchor the handshake is refused.
    EXPECT_EQ(PostJson(sandbox.BaseUrl() + "/api/Stamping", "{}").code,
              CURLE_PEER_FAILED_VERIFICATION);
}

TEST(SandboxServer, StateSurvivesARestartWithADatabaseFile) {
    TempDir dir;
    auto options = TestOptions();
    options.db = dir.File("state.db");
    // Built once and posted twice, so both instances receive the identical sealed document.
    const auto body = DocumentBody("CFDI_4_0", SampleCfdi40("CACX7605101P8", "1"));
    std::string uuid;
    {
        // The block destroys the first instance before the second opens the same file, which
        // leaves the file as the only way for state to pass between them.
        RunningSandbox first(options);
        uuid = UuidOf(first.Post("/api/Stamping", body).Json());
    }
    RunningSandbox second(options);
    auto again = second.Post("/api/Stamping", body).Json();
    // The repeated document must return the UUID stored by the first instance, not a new one.
    EXPECT_EQ(UuidOf(again), uuid);
    EXPECT_EQ(again.at("LicenseInfo").at("InformacionSaldo").as_string(), "999");
}

TEST(SandboxServer, ServicePathsToleratesBasePathsAndDoubleSlashes) {
    EXPECT_EQ(sandbox::ServicePath("/api/Stamping"), "/api/Stamping");
    EXPECT_EQ(sandbox::ServicePath("//api/Cancelacion"), "/api/Cancelacion");
    // The prefix before /api and the query string are both dropped. In the last two cases a
    // different letter case or extra trailing characters give an empty path.
    EXPECT_EQ(sandbox::ServicePath("/pac/v1/api/Information?x=1"), "/api/Information");
    EXPECT_EQ(sandbox::ServicePath("/api/stamping"), "");
    EXPECT_EQ(sandbox::ServicePath("/api/StampingX"), "");
}

TEST(SandboxProgram, PrintsItsBaseUrlServesAndStopsCleanlyOnSigterm) {
    const std::string token = "process-secret-token-4711";
    // Port 0 lets the system choose a free port, so the real one is known only from the first
    // line.
    SandboxProcess process({"--listen", "127.0.0.1:0", "--now", kFixedNow}, token);
    ASSERT_EQ(process.FirstLine().rfind("http://127.0.0.1:", 0), 0u) << process.FirstLine();
    auto body =
        InformationBody("DATE", web::json::value::parse(R"({"CodigoPostal":"06600"})"), token);
    HttpResult result = PostJson(process.FirstLine() + "/api/Information", body.serialize());
    EXPECT_EQ(result.Json().at("ResultList").at(0).at("ResponseValue").as_string(),
              "2024-07-01T12:00:00");
    const int status = process.Terminate();
    // WIFEXITED is false if SIGTERM itself killed the process, so the program has to handle the
    // signal and exit on its own.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Covers stdout after the first line and all of stderr. The token is distinctive enough that a
    // match could only be the token itself.
    EXPECT_EQ(process.RemainingOutput().find(token), std::string::npos);
}

TEST(SandboxProgram, ReadsTokensFromAFileAndRefusesToRunWithNone) {
    TempDir dir;
    Write(dir.File("tokens"), "# comment\nfile-token-1\nfile-token-2\n");
    // The empty token argument removes the environment variable, which leaves the file as the only
    // source of tokens. The request uses the second token, so reading just one entry would not be
    // enough.
    SandboxProcess with_file({"--token-file", dir.File("tokens")}, "");
    auto body = InformationBody("DATE", web::json::value::parse(R"({"CodigoPostal":"06600"})"),
                                "file-token-2");
    EXPECT_EQ(HttpResult(PostJson(with_file.FirstLine() + "/api/Information", body.serialize()))
                  .Json()
                  .at("ResultType")
                  .as_string(),
              "SUCCESS");
    // A raw wait status of 0 means both a normal exit and exit code 0.
    EXPECT_EQ(with_file.Terminate(), 0);

    SandboxProcess without({}, "");
    EXPECT_EQ(without.FirstLine(), "");
    // Wait and not Terminate, because the program must give up on its own here.
    const int status = without.Wait();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(without.RemainingOutput().find("CFDI33_SANDBOX_TOKENS"), std::string::npos);
}

TEST(SandboxProgram, PrintsItsVersion) {
    SandboxProcess process({"--version"}, "");
    EXPECT_EQ(process.FirstLine().rfind("cfdi33-sandbox ", 0), 0u) << process.FirstLine();
    EXPECT_NE(process.FirstLine().find_first_of("0123456789"), std::string::npos);
    EXPECT_EQ(process.Wait(), 0);
}

TEST(SandboxProgram, ABadCommandLineExitsWithTwo) {
    // The rows cover an unknown option, a stray argument, a missing value, and values of the wrong
    // kind or out of range, such as port 70000 where 65535 is the highest.
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"},
        {"an-argument"},
        {"--threads"},
        {"--threads", "many"},
        {"--max-connections", "0"},
        {"--idle-timeout", "-1"},
        {"--tls-cert", CFDI33_SANDBOX_BINARY},
        {"--listen", "example.invalid:0"},
        {"--listen", "127.0.0.1:70000"},
        {"--now", "yesterday"},
        {"--fault", "status=9999"},
    };
    for (const auto& arguments : cases) {
        // Labels a case by its first and last argument, such as "--threads many", or by the single
        // one it has.
        SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " " + arguments.back() : ""));
        // Given a token so that its absence can't explain the exit.
        SandboxProcess process(arguments, "t");
        EXPECT_EQ(process.FirstLine(), "");
        const int status = process.Wait();
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        // The first line of stdout was empty, so this requires an explanation in the output and
        // not just the exit code.
        EXPECT_FALSE(process.RemainingOutput().empty());
    }
}

}  // namespace
}  // namespace cfdi33::testing
