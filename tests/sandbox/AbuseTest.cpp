// The sandbox under abuse: slow and idle clients, a huge query and a burst
// of wrong tokens, each while an ordinary client is served. Clients bound to
// 127.0.0.2 and 127.0.0.3 count as other addresses than 127.0.0.1.
#include "tests/sandbox/ConnectionProbe.h"
#include "tests/sandbox/ProcessMemory.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/sandbox/TempDir.h"
#include "tests/support/RawConnection.h"
#include "tests/support/SelfSignedCertificate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cfdi33::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kOtherClient = "127.0.0.2";
constexpr const char* kThirdClient = "127.0.0.3";

// Sends a byte every `pause` until the server closes the connection or the
// time-out passes; true when it was closed.
bool DripUntilClosed(RawConnection& connection, const std::string& bytes, milliseconds pause,
                     milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (size_t sent = 0; std::chrono::steady_clock::now() < deadline; ++sent) {
        if (!connection.Send(bytes.substr(sent % bytes.size(), 1))) return true;
        if (connection.WaitForClose(pause)) return true;
    }
    return false;
}

// Connections from the source addresses (empty: 127.0.0.1) that have sent
// the first bytes of the request and then nothing.
std::vector<std::unique_ptr<RawConnection>> StalledHeads(uint16_t port, const std::string& request,
                                                         const std::vector<std::string>& sources) {
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (const auto& source : sources) {
        connections.push_back(std::make_unique<RawConnection>(port, source));
        EXPECT_TRUE(connections.back()->Send(request.substr(0, 5)));
    }
    return connections;
}

TEST(SandboxAbuse, SlowClientsAreCutAndCannotKeepOthersOut) {
    SandboxProcess sandbox({"--now", kFixedNow, "--max-connections", "8", "--header-timeout", "2"},
                           kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    const std::string request = RawPost("/api/Information", DateQuery());

    // One address holds a quarter of the slots; its further connections are closed at once.
    const auto slow = StalledHeads(port, request, std::vector<std::string>(8));
    EXPECT_TRUE(slow.back()->WaitForClose(seconds(5))) << "over the per-address cap";

    RawConnection ordinary(port, kOtherClient);
    ASSERT_TRUE(ordinary.Send(request));
    ExpectServed(ordinary, seconds(5));

    // A head that trickles in is closed at its deadline, however steadily it comes.
    RawConnection head(port, kThirdClient);
    EXPECT_TRUE(DripUntilClosed(head, request, milliseconds(200), seconds(10)));

    // A body under the minimum rate is closed too...
    const std::string big_head =
        "POST /api/Information HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n";
    RawConnection body(port, kThirdClient);
    ASSERT_TRUE(body.Send(big_head));
    EXPECT_TRUE(DripUntilClosed(body, "x", milliseconds(100), seconds(10)));

    // ...but one that keeps above it is served, even when it takes longer than the head's time.
    const std::string padded = RawPost("/api/Information", DateQuery() + std::string(6000, ' '));
    RawConnection steady(port, kThirdClient);
    for (size_t at = 0; at < padded.size(); at += 1000) {
        ASSERT_TRUE(steady.Send(padded.substr(at, 1000)));
        std::this_thread::sleep_for(milliseconds(400));
    }
    ExpectServed(steady, seconds(5));
}

TEST(SandboxAbuse, HeadsTrickledFromManyAddressesMakeRoomForANewClient) {
    // Room for the probes' connections of the same address, which may not
    // all have ended on the server's side when the next one arrives.
    SandboxProcess sandbox(
        {"--now", kFixedNow, "--max-connections", "8", "--max-connections-per-client", "4"},
        kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    const std::string request = RawPost("/api/Information", DateQuery());
    std::vector<std::string> sources;
    for (int i = 0; i < 8; ++i) sources.push_back("127.0.0." + std::to_string(10 + i));
    const auto slow = StalledHeads(port, request, sources);
    for (int i = 0; i < 3; ++i) {
        RawConnection ordinary(port, kOtherClient);
        ASSERT_TRUE(ordinary.Send(request));
        ExpectServed(ordinary, seconds(5));
    }
    // Room was made by closing stalled heads (those that began within the
    // same millisecond have no order to check).
    size_t closed = 0;
    for (const auto& connection : slow)
        closed += connection->WaitForClose(milliseconds(200)) ? 1 : 0;
    EXPECT_GE(closed, 1u);
}

TEST(SandboxAbuse, StalledTlsHandshakesMakeRoomForANewClient) {
    TempDir dir;
    const auto certificate = GenerateSelfSignedCertificate("127.0.0.1");
    const std::string cert = dir.File("cert.pem");
    Write(cert, certificate.certificate_pem);
    Write(dir.File("key.pem"), certificate.private_key_pem);
    auto options = TestOptions();
    options.tls_cert = cert;
    options.tls_key = dir.File("key.pem");
    options.max_connections = 4;
    RunningSandbox sandbox(options);
    const uint16_t port = PortOf(sandbox.BaseUrl());
    // The first bytes of a TLS record, and then nothing.
    const std::string hello("\x16\x03\x01\x02\x00", 5);
    const auto slow =
        StalledHeads(port, hello, {"127.0.0.10", "127.0.0.11", "127.0.0.12", "127.0.0.13"});
    // Within the 5 s the handshakes' own deadline (10 s) would not free a slot by.
    HttpResult result = PostJson(sandbox.BaseUrl() + "/api/Information", DateQuery(), cert, 5);
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.Json().at("ResultType").as_string(), "SUCCESS");
}

TEST(SandboxAbuse, IdleConnectionsMakeRoomForANewClient) {
    SandboxProcess sandbox({"--now", kFixedNow, "--max-connections", "16",
                            "--max-connections-per-client", "64", "--idle-timeout", "60"},
                           kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    const std::string request = RawPost("/api/Information", DateQuery());

    // A request that has begun keeps its slot; the idle ones fill the rest.
    RawConnection busy(port);
    ASSERT_TRUE(busy.Send(request.substr(0, 10)));
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 15; ++i) idle.push_back(std::make_unique<RawConnection>(port));
    std::this_thread::sleep_for(milliseconds(300));

    for (int i = 0; i < 3; ++i) {
        RawConnection newcomer(port);
        ASSERT_TRUE(newcomer.Send(request));
        ExpectServed(newcomer, seconds(5));
    }
    // The oldest idle went first.
    EXPECT_TRUE(idle.front()->WaitForClose(seconds(1)));
    ASSERT_TRUE(busy.Send(request.substr(10)));
    ExpectServed(busy, seconds(5));
}

TEST(SandboxAbuse, ThousandsOfIdleConnectionsOfOneAddressDoNotDelayAnother) {
    SandboxProcess sandbox({"--now", kFixedNow, "--max-connections", "64"}, kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 2000; ++i) idle.push_back(std::make_unique<RawConnection>(port));

    RawConnection ordinary(port, kOtherClient);
    ASSERT_TRUE(ordinary.Send(RawPost("/api/Information", DateQuery())));
    ExpectServed(ordinary, seconds(5));
}

std::string RfcQuery(size_t count) {
    std::string body = std::string(R"({"Token":")") + kToken +
                       R"(","DataType":"RFC","Version":"","Body":{"RFCList":[)";
    body.reserve(body.size() + count * 15 + 4);
    for (size_t i = 0; i < count; ++i) body += i == 0 ? "\"EKU9003173C9\"" : ",\"EKU9003173C9\"";
    return body + "]}}";
}

TEST(SandboxAbuse, AHugeRfcListIsRefusedWithinAMemoryBound) {
    SandboxProcess sandbox({"--now", kFixedNow}, kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    RawConnection client(port);
    const long start = StatusKilobytes(sandbox.Pid(), "VmRSS");

    // The most a list may hold is answered in full.
    ASSERT_TRUE(client.Send(RawPost("/api/Information", RfcQuery(sandbox::kMaxRfcsPerQuery))));
    auto most = client.ReadResponse(seconds(20));
    ASSERT_TRUE(most);
    const auto reply = web::json::value::parse(most->body);
    ASSERT_EQ(reply.at("ResultType").as_string(), "SUCCESS");
    EXPECT_EQ(reply.at("ResultList").size(), sandbox::kMaxRfcsPerQuery);

    // A million, in a body just under the size limit, is refused.
    ASSERT_TRUE(client.Send(RawPost("/api/Information", RfcQuery(1000000))));
    auto huge = client.ReadResponse(seconds(30));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 200);
    const auto refusal = web::json::value::parse(huge->body);
    EXPECT_EQ(FirstErrorCode(refusal), "SBX306") << huge->body;

    const long peak = StatusKilobytes(sandbox.Pid(), "VmHWM");
    const long after = StatusKilobytes(sandbox.Pid(), "VmRSS");
    // Measured: 44 MB at the start, 201 MB at the peak, 61 MB after (the
    // million RFCs once answered took 2.1 GB and kept 1.87 GB). Under
    // AddressSanitizer the sandbox is built with it too, and its quarantine
    // keeps up to 256 MB of freed memory resident.
    EXPECT_LT(peak, (400 + kQuarantineMiB) * 1024) << "peak RSS in kB";
    EXPECT_LT(after, start + (48 + kQuarantineMiB) * 1024)
        << "RSS after the reply in kB, from " << start;
    ASSERT_TRUE(client.Send(RawPost("/api/Information", DateQuery())));
    ExpectServed(client);
}

TEST(SandboxAbuse, ABurstOfWrongTokensMakesThatAddressWait) {
    SandboxProcess sandbox({"--now", kFixedNow}, kToken);
    ASSERT_FALSE(sandbox.FirstLine().empty());
    const uint16_t port = PortOf(sandbox.FirstLine());
    const std::string wrong = RawPost("/api/Information", DateQuery("guess"));
    RawConnection guesser(port, kOtherClient);

    for (unsigned i = 0; i <= sandbox::kFreeTokenFailures; ++i) {
        ASSERT_TRUE(guesser.Send(wrong));
        auto response = guesser.ReadResponse(seconds(5));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(FirstErrorCode(web::json::value::parse(response->body)), "SBX001");
    }
    // Now even the right token gets no answer about itself.
    std::string retry_after;
    for (const auto& token : {std::string("guess"), std::string(kToken)}) {
        ASSERT_TRUE(guesser.Send(RawPost("/api/Information", DateQuery(token))));
        auto response = guesser.ReadResponse(seconds(5));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 429);
        EXPECT_EQ(FirstErrorCode(web::json::value::parse(response->body)), "SBX006");
        retry_after = response->Header("Retry-After");
        EXPECT_EQ(retry_after, "1");
    }

    // Another address with the right token is served meanwhile.
    RawConnection other(port, kThirdClient);
    ASSERT_TRUE(other.Send(RawPost("/api/Information", DateQuery())));
    ExpectServed(other, seconds(5));

    // Once the pause is over, the right token is served but clears nothing:
    // the next wrong one is answered and makes the address wait again, longer.
    std::this_thread::sleep_for(seconds(std::stoi(retry_after)) + milliseconds(100));
    ASSERT_TRUE(guesser.Send(RawPost("/api/Information", DateQuery())));
    ExpectServed(guesser, seconds(5));
    ASSERT_TRUE(guesser.Send(wrong));
    auto response = guesser.ReadResponse(seconds(5));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    ASSERT_TRUE(guesser.Send(RawPost("/api/Information", DateQuery())));
    response = guesser.ReadResponse(seconds(5));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 429);
    EXPECT_EQ(response->Header("Retry-After"), "2");
}

}  // namespace
}  // namespace cfdi33::testing
