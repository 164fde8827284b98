/*
 * Posts signed cancellation documents to the sandbox and checks which key material in KeyInfo it
 * accepts. The tests sign one document, then swap the KeyInfo content by string surgery, so the
 * signed part stays the same and a refusal comes from KeyInfo alone. The first two tests talk to a
 * separate sandbox process over HTTP; the last runs the sandbox inside the test process and posts
 * from many threads. SBX204 is the code expected for each refusal here.
 */
#include "tests/sandbox/SandboxFixture.h"
#include "tests/sandbox/SandboxProcess.h"
#include "tests/sandbox/TestDocumentSigner.h"

#include "tests/support/LoopbackAcceptor.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <future>
#include <vector>

namespace cfdi33::testing {
namespace {

constexpr const char* kIssuerCsd = "EKU9003173C9_30001000000500003416";
constexpr const char* kIssuer = "EKU9003173C9";
constexpr const char* kSomeUuid = "6F35D3B5-3651-5370-BC2C-14CDBE384CD7";

// The signed document with its KeyInfo content replaced; KeyInfo lies outside
// the enveloped reference, so the signature itself still holds.
std::string WithKeyInfo(const std::string& signed_xml, const std::string& content) {
    // The bare tag without attributes is searched for, and its 9 characters are kept by the substr
    // below. The closing tag survives because the tail starts at it.
    const auto open = signed_xml.find("<KeyInfo>");
    const auto close = signed_xml.find("</KeyInfo>");
    // An empty result marks a document without KeyInfo; SCOPED_TRACE in the first test would then
    // throw from substr rather than post a meaningless case.
    if (open == std::string::npos || close == std::string::npos) return {};
    return signed_xml.substr(0, open + 9) + content + signed_xml.substr(close);
}

// Returns what stands between the tags, here the certificate block that SignWithCsd had written.
// The document must contain a KeyInfo element, since the positions are used unchecked.
std::string KeyInfoContent(const std::string& signed_xml) {
    const auto open = signed_xml.find("<KeyInfo>") + 9;
    return signed_xml.substr(open, signed_xml.find("</KeyInfo>") - open);
}

HttpResult Cancel(const SandboxProcess& sandbox, const std::string& xml) {
    return PostJson(sandbox.FirstLine() + "/api/Cancelacion",
                    DocumentBody("CFDI_CANCELACION", xml).serialize(), "", 10);
}

TEST(SandboxSignatureKey, NeverFetchesWhatKeyInfoPointsTo) {
    // Connections to this listener complete in its backlog: any attempt shows
    // up as a connection to accept, without the test having to serve it.
    boost::asio::io_context io;
    // The io_context is never run: the listener is used with synchronous calls, and pending
    // connections wait in the kernel until accept is called.
    boost::asio::ip::tcp::acceptor listener(io);
    const uint16_t port = ListenOnLoopback(listener);
    const std::string retrieval =
        "<RetrievalMethod URI=\"http://127.0.0.1:" + std::to_string(port) +
        "/key.cer\" Type=\"http://www.w3.org/2000/09/"
        "xmldsig#rawX509Certificate\"/>";

    SandboxProcess sandbox({"--now", kFixedNow}, kToken);
    const std::string signed_xml =
        SignWithCsd(CancellationDocument(kIssuer, {kSomeUuid}), kIssuerCsd);
    // The pointer stands alone, before and after the embedded certificate. All three are refused,
    // so a usable certificate does not make up for a RetrievalMethod beside it.
    const std::string cases[] = {
        WithKeyInfo(signed_xml, retrieval),
        WithKeyInfo(signed_xml, retrieval + KeyInfoContent(signed_xml)),
        WithKeyInfo(signed_xml, KeyInfoContent(signed_xml) + retrieval),
    };
    for (const auto& xml : cases) {
        SCOPED_TRACE(xml.substr(xml.find("<KeyInfo>")));
        HttpResult result = Cancel(sandbox, xml);
        ASSERT_EQ(result.code, CURLE_OK);
        EXPECT_EQ(FirstErrorCode(result.Json()), "SBX204") << result.body;
    }
    // Without non-blocking mode accept would wait forever in the passing case, where nobody has
    // connected. It has to come after the loop, so that an attempt made by any of the three
    // requests is already queued.
    listener.non_blocking(true);
    boost::system::error_code accept_error;
    listener.accept(accept_error);
    EXPECT_EQ(accept_error, boost::asio::error::would_block) << "the sandbox connected out";
}

TEST(SandboxSignatureKey, TakesTheKeyFromTheEmbeddedCertificateOnly) {
    SandboxProcess sandbox({"--now", kFixedNow}, kToken);
    const std::string signed_xml =
        SignWithCsd(CancellationDocument(kIssuer, {kSomeUuid}), kIssuerCsd);
    const std::string certificate = KeyInfoContent(signed_xml);
    const std::string key_value =
        "<KeyValue><RSAKeyValue><Modulus>AQAB</Modulus>"
        "<Exponent>AQAB</Exponent></RSAKeyValue></KeyValue>";
    struct Case {
        const char* name;
        std::string xml;
        const char* code;  // empty: accepted
    };
    // Exactly one readable certificate is required. A KeyValue beside it changes nothing, while a
    // key value or key name without it, an empty KeyInfo, two copies of the same certificate or
    // undecodable certificate data all give SBX204.
    const std::vector<Case> cases = {
        {"certificate", signed_xml, ""},
        {"a key value beside the certificate is ignored",
         WithKeyInfo(signed_xml, key_value + certificate), ""},
        {"key value only", WithKeyInfo(signed_xml, key_value), "SBX204"},
        {"key name only", WithKeyInfo(signed_xml, "<KeyName>EKU9003173C9</KeyName>"), "SBX204"},
        {"empty KeyInfo", WithKeyInfo(signed_xml, ""), "SBX204"},
        {"two certificates", WithKeyInfo(signed_xml, certificate + certificate), "SBX204"},
        {"not a certificate",
         WithKeyInfo(signed_xml, "<X509Data><X509Certificate>AAAA</X509Certificate></X509Data>"),
         "SBX204"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResult result = Cancel(sandbox, c.xml);
        ASSERT_EQ(result.code, CURLE_OK);
        const auto reply = result.Json();
        if (*c.code == '\0') {
            EXPECT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << result.body;
        } else {
            EXPECT_EQ(FirstErrorCode(reply), c.code) << result.body;
        }
    }
}

// In-process, so that a race inside the verification shows up in this test
// process (and under ThreadSanitizer).
TEST(SandboxSignatureKey, VerifiesOnSeveralThreadsAtOnce) {
    auto options = TestOptions();
    options.threads = 4;
    RunningSandbox sandbox(options);
    const std::string good = SignWithCsd(CancellationDocument(kIssuer, {kSomeUuid}), kIssuerCsd);
    std::string tampered = good;
    // CancellationDocument writes reason 02 by default, and its attribute text is 11 characters
    // long. Changing it after signing alters content under the digest, so this copy must fail.
    tampered.replace(tampered.find("Motivo=\"02\""), 11, "Motivo=\"03\"");
    std::vector<std::future<HttpResult>> replies;
    for (int i = 0; i < 32; ++i) {
        // The lambda keeps a reference to good or tampered, not a copy. Both are declared before
        // the futures, whose destructors wait for their tasks, so the strings and the sandbox
        // outlive each request even if an ASSERT returns early.
        const std::string& xml = i % 2 == 0 ? good : tampered;
        replies.push_back(std::async(std::launch::async, [&sandbox, &xml] {
            return sandbox.Post("/api/Cancelacion", DocumentBody("CFDI_CANCELACION", xml));
        }));
    }
    // Replies are read in the order of posting, whatever order they finished in, so the parity of
    // the index still tells which document was sent: 0 is good, 1 is tampered.
    for (size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(i);
        const HttpResult result = replies[i].get();
        ASSERT_EQ(result.code, CURLE_OK);
        const auto reply = result.Json();
        if (i % 2 == 0) {
            EXPECT_EQ(reply.at("ResultType").as_string(), "SUCCESS") << result.body;
        } else {
            EXPECT_EQ(FirstErrorCode(reply), "SBX204") << result.body;
        }
    }
}

}  // namespace
}  // namespace cfdi33::testing
