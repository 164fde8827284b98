/*
 * Starts a real sandbox process for a test and prepares documents to send to it. The constructor
 * writes the token file, launches the program and learns its address from the first line it
 * prints. The document helpers share one path: load a fixture, edit its text, set Fecha to the
 * present and seal last, because the seal covers the edited values and a later edit would
 * invalidate it.
 */
#include "tests/cli/support/CliTestSandbox.h"

#include "seal/DocumentSealer.h"

#include <ctime>
#include <stdexcept>

namespace cfdi33::testing {

namespace {

// Replaces the first match only. A missing match throws, so a changed fixture stops the test
// instead of letting it run on an unedited document.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("sample lacks " + from);
    return text.replace(at, from.size(), to);
}

}  // namespace

Sandbox::Sandbox(const std::vector<std::string>& extra_arguments) {
    token_file_ = folder_.Write("token", std::string(Token()) + "\n");
    // Port 0 lets the system pick a free port, so sandboxes running at once do not collide; the
    // real port is known only from the printed URL.
    std::vector<std::string> arguments{CFDI33_SANDBOX_PROGRAM, "--listen", "127.0.0.1:0",
                                       "--token-file", token_file_};
    arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
    program_ = std::make_unique<BackgroundProgram>(arguments);
    // If the program ends early this line is empty, which fails the prefix check below.
    url_ = program_->ReadLine();
    if (url_.rfind("http://127.0.0.1:", 0) != 0 && url_.rfind("https://127.0.0.1:", 0) != 0) {
        throw std::runtime_error("the sandbox did not print its URL: \"" + url_ + "\"");
    }
}

namespace {

std::string CurrentFecha() {
    // Central Mexico keeps UTC-06:00 all year; a minute back, so that the
    // document is not dated after the moment it is stamped.
    const std::time_t now = std::time(nullptr) - 6 * 3600 - 60;
    std::tm parts{};
    // The offset is already subtracted, so a UTC breakdown gives the local clock: 18:00:30 UTC
    // becomes 11:59:30.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

std::string WithFecha(std::string xml, const std::string& fecha) {
    // The leading space keeps longer attribute names ending in Fecha from matching; 8 is the
    // length of the searched text, so begin is the first character of the value.
    const auto begin = xml.find(" Fecha=\"") + 8;
    return xml.replace(begin, xml.find('"', begin) - begin, fecha);
}

}  // namespace

std::string SampleDocument(const std::string& folio, const std::string& receiver_rfc) {
    std::string xml = ReadFile(FixturePath("cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml"));
    xml = ReplaceFirst(xml, "Folio=\"0000123456\"", "Folio=\"" + folio + "\"");
    if (!receiver_rfc.empty())
        xml = ReplaceFirst(xml, "Rfc=\"COSC8001137NA\"", "Rfc=\"" + receiver_rfc + "\"");
    // The receiver as the sandbox's registry has it.
    if (receiver_rfc == "CACX7605101P8") {
        xml = ReplaceFirst(xml, "Nombre=\"Carlos Cortés Soto\"", "Nombre=\"XOCHILT CASAS CHAVEZ\"");
        xml = ReplaceFirst(xml, "DomicilioFiscalReceptor=\"52000\"",
                           "DomicilioFiscalReceptor=\"36257\"");
    }
    return SealWithIssuerCsd(WithCurrentFecha(xml));
}

std::string WithCurrentFecha(const std::string& xml) { return WithFecha(xml, CurrentFecha()); }

std::string SealWithIssuerCsd(const std::string& xml) {
    using namespace cfdi33::seal;
    // Certificate and key are loaded on the first call and kept for the rest of the process.
    static const std::string stem = FixturePath("csd/EKU9003173C9_30001000000500003416");
    static const Certificate certificate = Certificate::FromFile(ReadFile(stem + ".cer"));
    static const cfdi33::handles::EvpPkeyPtr key = [] {
        std::string password = ReadFile(FixturePath("csd/password.txt"));
        // A line end left in the file would count as part of the password.
        while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
            password.pop_back();
        return LoadPrivateKey(ReadFile(stem + ".key"), password);
    }();
    return SealDocument(xml, certificate, key.get(), SharedOriginalStrings()).xml;
}

std::string Sample33WithoutStamp() {
    std::string xml = ReadFile(FixturePath("cfdi/cfdi33-sealed-EKU9003173C9.xml"));
    const auto begin = xml.find("<tfd:TimbreFiscalDigital");
    const auto end = xml.find("/>", begin);
    if (begin == std::string::npos || end == std::string::npos)
        throw std::runtime_error("3.3 sample has no stamp");
    // end points at the closing "/>", so 2 more characters are erased with it.
    return SealWithIssuerCsd(WithCurrentFecha(xml.erase(begin, end + 2 - begin)));
}

}  // namespace cfdi33::testing
