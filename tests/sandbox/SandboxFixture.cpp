#include "tests/sandbox/SandboxFixture.h"

#include "seal/DocumentSealer.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace cfdi33::testing {
namespace {

// Changes the first match only. It throws when there is none, so an edited fixture file stops the
// test instead of letting it run on a document that was never adapted.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("sample lacks " + from);
    text.replace(at, from.size(), to);
}

std::string Password() {
    // Line ends after the password would count as part of it and keep the key from opening, so
    // they are removed.
    std::string password = ReadFile(FixturePath("csd/password.txt"));
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    return password;
}

web::json::value AdditionalInformation() {
    auto list = web::json::value::array(4);
    const char* keys[] = {"Producto", "VersionProducto", "RFC", "TipoProducto"};
    for (size_t i = 0; i < 4; ++i) {
        auto item = web::json::value::object();
        item["Key"] = web::json::value::string(keys[i]);
        item["Value"] = web::json::value::string("");
        list[i] = item;
    }
    return list;
}

}  // namespace

sandbox::SandboxOptions TestOptions() {
    sandbox::SandboxOptions options;
    // Besides kToken the text holds a comment line and a token padded with blanks, so sandboxes
    // started from these options have to cope with both.
    options.tokens = std::string("# test tokens\n") + kToken + "\n  second-token  \n";
    options.now = kFixedNow;
    options.threads = 2;
    return options;
}

// The base URL is read from the sandbox just created, which relies on sandbox_ being declared
// before base_url_.
RunningSandbox::RunningSandbox(const sandbox::SandboxOptions& options)
    : sandbox_(std::make_unique<sandbox::Sandbox>(options)), base_url_(sandbox_->BaseUrl()) {}

HttpResult RunningSandbox::Post(const std::string& path, const web::json::value& body,
                                const std::string& ca_file) const {
    return PostJson(base_url_ + path, body.serialize(), ca_file);
}

// Sends the text as it is, so a test can post something that isn't valid JSON.
HttpResult RunningSandbox::PostRaw(const std::string& path, const std::string& body) const {
    return PostJson(base_url_ + path, body);
}

web::json::value DocumentBody(const std::string& document_type, const std::string& xml,
                              const std::string& token) {
    auto body = web::json::value::object();
    body["AdditionalInformation"] = AdditionalInformation();
    auto inner = web::json::value::object();
    inner["XmlString"] = web::json::value::string(xml);
    body["Body"] = inner;
    body["PACDocumentType"] = web::json::value::string(document_type);
    body["Token"] = web::json::value::string(token);
    body["Version"] = web::json::value::string("1.1");
    return body;
}

web::json::value InformationBody(const std::string& data_type, const web::json::value& inner,
                                 const std::string& token) {
    auto body = web::json::value::object();
    body["AdditionalInformation"] = AdditionalInformation();
    body["Body"] = inner;
    body["DataType"] = web::json::value::string(data_type);
    body["Token"] = web::json::value::string(token);
    body["Version"] = web::json::value::string("");
    return body;
}

std::string SampleCfdi40(const std::string& receiver_rfc, const std::string& folio) {
    std::string xml = ReadFile(FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml"));
    // With the default arguments this replaces the text by itself, which still checks that the
    // sample contains it.
    Replace(xml, "Rfc=\"COSC8001137NA\"", "Rfc=\"" + receiver_rfc + "\"");
    Replace(xml, "Folio=\"0000123456\"", "Folio=\"" + folio + "\"");
    // Inside the 72 hours before the fixed clock, and the receiver as the
    // sandbox's registry has it, so that the sandbox's validation passes.
    Replace(xml, "Fecha=\"2023-06-18T19:20:21\"", std::string("Fecha=\"") + kFechaInWindow + "\"");
    if (receiver_rfc == "CACX7605101P8") {
        Replace(xml, "Nombre=\"Carlos Cortés Soto\"", "Nombre=\"XOCHILT CASAS CHAVEZ\"");
        Replace(xml, "DomicilioFiscalReceptor=\"52000\"", "DomicilioFiscalReceptor=\"36257\"");
    }
    // The generic RFC of the public takes its own regime and use.
    if (receiver_rfc == "XAXX010101000") {
        Replace(xml, "UsoCFDI=\"G01\"", "UsoCFDI=\"S01\"");
        Replace(xml, "RegimenFiscalReceptor=\"612\"", "RegimenFiscalReceptor=\"616\"");
    }
    // Has to come last: the seal covers the document's data, so a change to a sealed field after
    // this would invalidate it.
    return SealWithIssuerCsd(xml);
}

std::string SealWithIssuerCsd(const std::string& xml) {
    // The certificate and its key share one file stem, which keeps them a pair. The statics are
    // loaded on the first call and reused by later ones, sparing each sample from reading the
    // files and decrypting the key again.
    static const std::string stem = FixturePath("csd/EKU9003173C9_30001000000500003416");
    static const seal::Certificate certificate =
        seal::Certificate::FromFile(ReadFile(stem + ".cer"));
    static const handles::EvpPkeyPtr key =
        seal::LoadPrivateKey(ReadFile(stem + ".key"), Password());
    return seal::SealDocument(xml, certificate, key.get(), seal::SharedOriginalStrings()).xml;
}

// Without a ResponseList the result is empty, also for the null value that Json returns after a
// parse error. A list that is present but has no entries makes at(0) throw.
std::string FirstDocument(const web::json::value& reply) {
    if (!reply.has_field("ResponseList")) return {};
    return reply.at("ResponseList").at(0).at("ResponseValue").as_string();
}

// Empty when the reply has no ErrorMessages, so comparing it with an expected code fails with a
// readable message.
std::string FirstErrorCode(const web::json::value& reply) {
    if (!reply.has_field("ErrorMessages")) return {};
    return reply.at("ErrorMessages").at(0).at("Code").as_string();
}

}  // namespace cfdi33::testing
