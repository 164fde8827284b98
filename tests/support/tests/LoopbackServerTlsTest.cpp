#include "tests/support/LoopbackServer.h"

#include "handles/OpenSslHandles.h"
#include "tests/support/Fixtures.h"
#include "tests/support/curl/CurlClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>
#include <thread>

namespace cfdi33::testing {
namespace {

ScriptedReply Reply(std::string body) {
    ScriptedReply reply;
    reply.body = std::move(body);
    return reply;
}

TEST(LoopbackServerTls, IsTrustedThroughItsCertificateFileAndKeepsTheConnection) {
    LoopbackServer server(LoopbackServer::Options{true, {}});
    server.Enqueue(Reply("one"));
    server.Enqueue(Reply("two"));
    ASSERT_THAT(server.BaseUrl(), ::testing::StartsWith("https://127.0.0.1:"));

    CurlClient client;
    // Verification stays fully on: the server's own certificate file is the only CA given here,
    // VERIFYPEER checks the chain against it, and VERIFYHOST 2 also demands that the certificate
    // names the URL's host, 127.0.0.1.
    curl_easy_setopt(client.Handle(), CURLOPT_CAINFO, server.CertificateFile().c_str());
    curl_easy_setopt(client.Handle(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(client.Handle(), CURLOPT_SSL_VERIFYHOST, 2L);
    CurlResult first = client.Request("POST", server.BaseUrl() + "/api/Stamping", "secret");
    CurlResult second = client.Request("GET", server.BaseUrl() + "/again");

    ASSERT_EQ(first.code, CURLE_OK) << curl_easy_strerror(first.code);
    EXPECT_EQ(first.body, "one");
    ASSERT_EQ(second.code, CURLE_OK) << curl_easy_strerror(second.code);
    EXPECT_EQ(second.body, "two");
    // The first request opens the connection and the second must reuse it, so the sum is 1; a
    // server that closed after each reply would make it 2.
    EXPECT_EQ(first.new_connections + second.new_connections, 1);
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests()[0].body, "secret");
    EXPECT_EQ(ReadFile(server.CertificateFile()), server.CertificatePem());
}

TEST(LoopbackServerTls, IsRejectedByAClientThatDoesNotTrustIt) {
    LoopbackServer server(LoopbackServer::Options{true, {}});
    CurlClient client;
    // No CURLOPT_CAINFO is set in this case, so the handshake has to fail before a request goes
    // out, which is why the server counts none.
    curl_easy_setopt(client.Handle(), CURLOPT_SSL_VERIFYPEER, 1L);

    CurlResult result = client.Request("GET", server.BaseUrl() + "/");

    EXPECT_EQ(result.code, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(result.code);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(LoopbackServerTls, CertificateNamesTheLoopbackAddress) {
    LoopbackServer server(LoopbackServer::Options{true, {}});
    std::string pem = server.CertificatePem();
    // BIO_new_mem_buf reads pem in place without copying it, so pem must outlive bio.
    const cfdi33::handles::BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    const cfdi33::handles::X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    ASSERT_NE(cert, nullptr);

    // The result is 1 for a match, 0 for a mismatch and negative for an error, so the comparison
    // with exact values keeps an error from passing as a mismatch.
    EXPECT_EQ(X509_check_ip_asc(cert.get(), "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_ip_asc(cert.get(), "127.0.0.2", 0), 0);
    char common_name[64] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert.get()), NID_commonName, common_name,
                              sizeof common_name);
    EXPECT_STREQ(common_name, "127.0.0.1");
}

TEST(LoopbackServerTls, CertificateFileIsRemovedWithTheServer) {
    // Declared outside the block so that the path is still there after the server's destructor has
    // run.
    std::string path;
    {
        LoopbackServer server(LoopbackServer::Options{true, {}});
        path = server.CertificateFile();
        EXPECT_NO_THROW(ReadFile(path));
    }
    EXPECT_THROW(ReadFile(path), std::runtime_error);
}

TEST(LoopbackServerTls, DestructionReleasesAClientThatGotNoAnswer) {
    auto server = std::make_unique<LoopbackServer>(LoopbackServer::Options{true, {}});
    ScriptedReply hold;
    hold.action = ScriptedReply::Action::NeverAnswer;
    server->Enqueue(hold);
    // The URL and the file name are copied out here because the client thread refers to them and
    // must not touch the server while it is being destroyed.
    std::string url = server->BaseUrl() + "/";
    std::string ca_file = server->CertificateFile();

    CURLcode code = CURLE_OK;
    std::thread client_thread([&] {
        CurlClient client;
        curl_easy_setopt(client.Handle(), CURLOPT_CAINFO, ca_file.c_str());
        code = client.Request("GET", url).code;
    });
    // Once the request is recorded the client is past the handshake and waiting for its answer;
    // destroying the server sooner could end in a mere connection failure.
    ASSERT_TRUE(server->WaitForRequests(1, std::chrono::seconds(30)));
    server.reset();
    // The client thread writes code without a lock, so it may be read only after the join.
    client_thread.join();

    EXPECT_NE(code, CURLE_OK);
    // A timeout would mean that the client gave up by itself and was not released by the server.
    EXPECT_NE(code, CURLE_OPERATION_TIMEDOUT) << curl_easy_strerror(code);
}

}  // namespace
}  // namespace cfdi33::testing
