#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace cfdi33::testing {
namespace {

using std::chrono::seconds;

constexpr size_t kMebibyte = size_t{1024} * 1024;
// 16 MiB, or 16777216 bytes. The tests take this as the last size that is served: a body of
// exactly this length gets 200, one byte more gets 413.
constexpr size_t kBodyLimit = 16 * kMebibyte;

std::string DateQuery() {
    return InformationBody("DATE", web::json::value::parse(R"({"CodigoPostal":"06600"})"))
        .serialize();
}

// Each field passed in must bring its own line end, because the one added here is the blank line
// that closes the header.
std::string Head(const std::string& fields) {
    return "POST /api/Information HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/json\r\n" +
           fields + "\r\n";
}

// The size line is hexadecimal: 10 bytes of data give "a", and one mebibyte gives "100000". The
// zero-size chunk that ends a body is left to the caller.
std::string Chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

// The refusal: the status, a FAIL body with the code, and the end of the
// connection, whose framing can no longer be trusted.
void ExpectRefusal(RawConnection& connection, int status, const char* code) {
    auto response = connection.ReadResponse(seconds(10));
    // A fatal assertion leaves only this helper, so the caller goes on to its next case.
    ASSERT_TRUE(response) << "no reply";
    EXPECT_EQ(response->status, status) << response->headers;
    EXPECT_NE(response->Header("Content-Type").find("application/json"), std::string::npos);
    EXPECT_EQ(response->Header("Connection"), "close");
    const auto body = web::json::value::parse(response->body);
    EXPECT_EQ(body.at("ResultType").as_string(), "FAIL");
    EXPECT_EQ(FirstErrorCode(body), code) << response->body;
    EXPECT_TRUE(connection.WaitForClose(seconds(10)));
}

class SandboxRequestFraming : public ::testing::Test {
protected:
    uint16_t Port() const { return PortOf(sandbox_.FirstLine()); }

    // Started with kToken, which InformationBody puts into requests by default, so well-framed
    // queries are accepted.
    SandboxProcess sandbox_{{"--now", kFixedNow}, kToken};
};

TEST_F(SandboxRequestFraming, UntrustworthyFramingIsABadRequest) {
    const std::string body = DateQuery();
    const std::string length = std::to_string(body.size());
    struct Case {
        const char* name;
        std::string request;
    };
    // The cases carry a valid query as their body, which leaves the framing as the only ground for
    // refusal. Repeating the same length is refused just like two different ones, and length
    // combined with chunked is tried in both orders.
    const std::vector<Case> cases = {
        {"not a number", Head("Content-Length: 12x\r\n") + body},
        {"negative", Head("Content-Length: -1\r\n") + body},
        {"two different lengths",
         Head("Content-Length: " + length + "\r\nContent-Length: 3\r\n") + body},
        {"the same length twice",
         Head("Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n") + body},
        {"a list of lengths", Head("Content-Length: " + length + ", " + length + "\r\n") + body},
        {"length, then chunked",
         Head("Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n") + Chunk(body) +
             "0\r\n\r\n"},
        {"chunked, then length",
         Head("Transfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n") + Chunk(body) +
             "0\r\n\r\n"},
        {"a coding that is not chunked", Head("Transfer-Encoding: gzip\r\n") + body},
        {"a bad chunk size", Head("Transfer-Encoding: chunked\r\n") + "zz\r\n" + body},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal closes the connection, so each case needs a new one.
        RawConnection connection(Port());
        ASSERT_TRUE(connection.Send(c.request));
        ExpectRefusal(connection, 400, "SBX002");
    }
}

TEST_F(SandboxRequestFraming, AHeaderOverTheLimitIs431) {
    RawConnection connection(Port());
    // The padding alone is 102400 bytes. The body matches its announced length of 2, so only the
    // header's size is at fault.
    ASSERT_TRUE(connection.Send(Head("X-Padding: " + std::string(size_t{100} * 1024, 'a') + "\r\n" +
                                     "Content-Length: 2\r\n") +
                                "{}"));
    ExpectRefusal(connection, 431, "SBX005");
}

TEST_F(SandboxRequestFraming, ABodyOverTheLimitIs413) {
    {
        SCOPED_TRACE("announced by Content-Length");
        RawConnection connection(Port());
        // No body follows, so the refusal has to come from the announced length of 16777217 alone.
        ASSERT_TRUE(
            connection.Send(Head("Content-Length: " + std::to_string(kBodyLimit + 1) + "\r\n")));
        ExpectRefusal(connection, 413, "SBX005");
    }
    {
        SCOPED_TRACE("chunked");
        RawConnection connection(Port());
        ASSERT_TRUE(connection.Send(Head("Transfer-Encoding: chunked\r\n")));
        const std::string chunk = Chunk(std::string(kMebibyte, ' '));
        // The bound is inclusive, so up to 17 chunks of 1 MiB go out, one more than the limit.
        // Sending may fail earlier if the server has already closed. The final zero-size chunk is
        // never sent, so the reply can't wait for the body's end.
        for (size_t sent = 0; sent <= kBodyLimit; sent += kMebibyte)
            if (!connection.Send(chunk)) break;
        ExpectRefusal(connection, 413, "SBX005");
    }
}

TEST_F(SandboxRequestFraming, ABodyAtTheLimitIsServed) {
    const std::string query = DateQuery();
    // Spaces after a JSON value are insignificant, so the padding brings the body to exactly the
    // limit without changing the query.
    const std::string body = query + std::string(kBodyLimit - query.size(), ' ');
    RawConnection connection(Port());
    ASSERT_TRUE(connection.Send(RawPost("/api/Information", body)));
    auto response = connection.ReadResponse(seconds(30));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(web::json::value::parse(response->body).at("ResultType").as_string(), "SUCCESS");
}

TEST_F(SandboxRequestFraming, KeepsServingOtherConnectionsAndLaterRequests) {
    RawConnection refused(Port());
    ASSERT_TRUE(refused.Send(Head("Content-Length: nope\r\n")));
    ExpectRefusal(refused, 400, "SBX002");

    RawConnection connection(Port());
    // The second round shows that the connection really stays usable after a reply that says
    // keep-alive.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(connection.Send(RawPost("/api/Information", DateQuery())));
        auto response = connection.ReadResponse(seconds(10));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->Header("Connection"), "keep-alive");
    }
}

}  // namespace
}  // namespace cfdi33::testing
