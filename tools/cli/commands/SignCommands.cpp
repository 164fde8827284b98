/*
 * Adds the sign-cancel and sign-answer subcommands, which sign a document with a CSD certificate
 * and key and write the result to a file or standard output. Parsing fills a SignOptions; the
 * callback then takes the output flags and calls the command's Run function, which loads the CSD,
 * completes and checks the values and hands both to Sign. The CSD has to be loaded before the
 * values are checked, because its RFC is the default for --rfc. Problems found on the way leave as
 * CliFailure with an exit code, and success is stored through the exit_code reference given at
 * registration.
 */
#include "cli/commands/Commands.h"

#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"
#include "cli/files/OutputTarget.h"
#include "cli/input/InputValidation.h"
#include "cli/output/OutputOptions.h"
#include "cli/output/RecordPrinter.h"
#include "cli/sealing/CertificateInspection.h"
#include "cli/sealing/CsdFiles.h"
#include "cli/service/SecretSource.h"

#include <CLI/CLI.hpp>

#include <CFDI33/CFDI33.h>

#include <ctime>
#include <iostream>
#include <memory>

namespace cfdi33::cli {

namespace {

struct CsdOptions {
    std::string cert;
    std::string key;
    std::string password_file;
};

// What the paths in CsdOptions become once LoadCsd has read them: contents instead of file names,
// with rfc taken from the certificate. Sign passes bare pointers into these strings to the
// library, so the object must stay alive and unchanged during that call.
struct CsdMaterial {
    std::string certificate;
    std::string key;
    std::string password;
    std::string rfc;
    std::vector<std::string> warnings;
};

// Shared by both commands. Each binds its own part and leaves the rest at these defaults, yet Sign
// passes every value to sign_file: sign-answer therefore sends reason "02" along with its answer,
// and sign-cancel sends accept as false.
struct SignOptions {
    CsdOptions csd;
    std::vector<std::string> uuids;
    std::string rfc;
    std::string date;
    std::string output;
    bool json = false;
    bool quiet = false;  // no line for the document signed
    // sign-cancel
    std::string reason = "02";
    std::string replacement;
    std::string type = "cfdi";
    // sign-answer
    bool accept = false;
    // Read only to turn accept off in RunSignAnswer; sign_file itself receives accept alone, where
    // false stands for a rejection.
    bool reject = false;
    std::string pac_rfc;
};

void AddCsdOptions(CLI::App& command, CsdOptions& csd) {
    command.add_option("--cert", csd.cert, "CSD certificate (.cer, DER or PEM)")
        ->required()
        ->group("CSD");
    command.add_option("--key", csd.key, "CSD private key (.key, PKCS#8 DER or PEM)")
        ->required()
        ->group("CSD");
    command
        .add_option("--password-file", csd.password_file,
                    "File holding the key's password (or CFDI33_KEY_PASSWORD)")
        ->group("CSD");
}

// tell: whether a warning goes to stderr as a line of its own as well as into
// the report (not when stderr is the JSON stream).
CsdMaterial LoadCsd(const CsdOptions& options, bool tell) {
    CsdMaterial csd;
    csd.certificate = ReadCertificateFile(options.cert);
    csd.key = ReadKeyFile(options.key);
    RequireNotCertificate(options.key, csd.key);
    csd.password = RequireKeyPassword(options.password_file);
    const CertificateSummary summary = InspectCertificate(csd.certificate, options.cert);
    // The RFC found in the certificate, which CheckCommonValues uses when --rfc is not given.
    csd.rfc = summary.Rfc;
    // Opened here as well as by the signing, so that a wrong password or
    // another CSD's key is told naming the file.
    if (!KeyMatchesCertificate(csd.certificate, csd.key, csd.password, options.key))
        throw CliFailure(kExitCsdError, "the private key " + options.key +
                                            " does not belong to the certificate " + options.cert);
    // The authority's public test certificates are expired too, so this is
    // a warning and not a refusal.
    if (HasExpired(summary, std::time(nullptr))) {
        // The text is kept in the material as well as printed, since Sign copies the warnings into
        // its report. With tell false the report is the one place where the user sees it.
        csd.warnings.push_back("the certificate " + options.cert + " expired on " +
                               summary.ValidTo +
                               "; the tax authority refuses documents signed with an expired CSD");
        if (tell) std::cerr << "cfdi33: warning: " << csd.warnings.back() << '\n';
    }
    return csd;
}

// rfc_help differs because the RFC has another role in each command: the issuer's when cancelling,
// the receiver's when answering.
void AddCommonSignOptions(CLI::App& command, SignOptions& options, const char* rfc_help) {
    AddCsdOptions(command, options.csd);
    command.add_option("-u,--uuid", options.uuids, "UUID of a document (repeatable)")->required();
    command.add_option("--rfc", options.rfc, rfc_help);
    command.add_option("--date", options.date,
                       "Fecha of the document, 2024-01-31T12:00:00 (default: now in central "
                       "Mexico, the America/Mexico_City zone, whatever the machine's zone)");
    command
        .add_option("-o,--output", options.output,
                    "File to write the signed document to (- for standard output)")
        ->required();
    UseLocalOptions(command);
}

// Writes the defaults into options, so that Sign and its report work from the same completed
// values. The output is checked first, which lets an unusable target end the command before
// signing starts.
void CheckCommonValues(SignOptions& options, const CsdMaterial& csd) {
    RequireWritableOutput(options.output);
    for (const std::string& uuid : options.uuids) RequireUuid("--uuid", uuid);
    // A default goes through the same check as a typed value: without --rfc the certificate's RFC
    // is copied in here and then tested by the next line.
    if (options.rfc.empty()) options.rfc = csd.rfc;
    RequireRfc("--rfc", options.rfc);
    // The clock is read once and the text stored, so the signed document and the "date" field of
    // the report carry the same moment.
    if (options.date.empty()) options.date = CurrentMexicoCityDateTime();
    RequireDateTime("--date", options.date);
}

// Returns string literals, so the caller has nothing to free. A status without a case of its own
// gets the general text, to which Sign may add the library's message.
const char* SignStatusText(int32_t status) {
    switch (status) {
        case CFDI33::SIGN_CERTIFICATE_UNREADABLE: return "the certificate cannot be read";
        case CFDI33::SIGN_KEY_UNREADABLE:
            return "the private key cannot be opened (wrong password?)";
        case CFDI33::SIGN_KEY_MISMATCH: return "the private key does not belong to the certificate";
        case CFDI33::SIGN_DOCUMENT_NOT_WELL_FORMED:
            return "the document to sign is not well formed";
        case CFDI33::SIGN_NULL_ARGUMENT: return "a value for the document is missing";
        default: return "signing failed";
    }
}

// kind: of the JSON report, "sign_cancel_result" or "sign_answer_result".
int Sign(const SignOptions& options, const CsdMaterial& csd, CFDI33::DocumentType type,
         const char* document_name, const char* kind) {
    // Borrowed pointers into options.uuids, for the library's C-style array. They hold because
    // options is const here and outlives the call; the order and number of UUIDs stay as given,
    // repeats included.
    std::vector<const char*> uuids;
    for (const std::string& uuid : options.uuids) uuids.push_back(uuid.c_str());
    // Certificate and key go as pointer and length because DER is binary and may contain zero
    // bytes; the other texts go as C strings.
    const CFDI33::ZOZOrived signed_document = CFDI33::CFDCancel33Utility::sign_file(
        reinterpret_cast<const unsigned char*>(csd.certificate.data()),
        static_cast<uint32_t>(csd.certificate.size()),
        reinterpret_cast<const unsigned char*>(csd.key.data()),
        static_cast<uint32_t>(csd.key.size()), csd.password.c_str(), uuids.data(),
        static_cast<uint32_t>(uuids.size()), options.rfc.c_str(), options.date.c_str(), type,
        options.reason.c_str(), options.replacement.c_str(), options.accept,
        options.pac_rfc.c_str());
    if (signed_document.Status != CFDI33::SIGN_OK) {
        // The two texts are joined only if neither contains the other. With "signing failed" and a
        // library message "bad input" the user reads "signing failed: bad input"; with a library
        // message "failed" the text stays "signing failed".
        std::string message = SignStatusText(signed_document.Status);
        // The signing module's own text often says the same again.
        if (!signed_document.Message.empty() &&
            message.find(signed_document.Message) == std::string::npos &&
            signed_document.Message.find(message) == std::string::npos) {
            message += ": " + signed_document.Message;
        }
        // Thrown before WriteOutput, so a failed signing never puts its result in the output.
        throw CliFailure(kExitCsdError, message);
    }
    WriteOutput(options.output, signed_document.SignedXml);

    const Record record{{"kind", kind},
                        {"document", document_name},
                        {"output", options.output},
                        {"rfc", options.rfc},
                        {"date", options.date},
                        {"uuids", Value::Strings(options.uuids)},
                        {"warnings", Value::Strings(csd.warnings)}};
    // With the document on stdout, the report goes to stderr.
    if (options.quiet && !options.json) return kExitOk;
    // Reached under --quiet too when --json is given: quiet drops the text line but not the JSON
    // report.
    RecordPrinter printer(options.json, ReportStreamFor(options.output));
    // For two UUIDs and the output c.xml the text reads "signed Cancelacion for 2 UUID(s) ->
    // c.xml".
    printer.Print(record, std::string("signed ") + document_name + " for " +
                              std::to_string(options.uuids.size()) + " UUID(s) -> " +
                              options.output);
    return kExitOk;
}

// Takes its options by value because CheckCommonValues fills in defaults; the caller's object
// keeps what was typed.
int RunSignCancel(SignOptions options) {
    const CsdMaterial csd = LoadCsd(options.csd, !JsonTakesStderr(options.json, options.output));
    CheckCommonValues(options, csd);
    RequireReason("--reason", options.reason);
    // The replacement is optional except with reason 01, but when present it must be a UUID.
    // Reason 02 with no replacement passes both tests, while reason 01 without one stops here as a
    // usage error.
    if (!options.replacement.empty()) RequireUuid("--replacement", options.replacement);
    if (options.replacement.empty() && options.reason == "01") {
        throw CliFailure(kExitUsage,
                         "--reason 01 needs --replacement, the UUID of the substituting document");
    }
    // The option's IsMember check lets through only "cfdi" and "3.3", so the second branch means
    // "cfdi".
    const CFDI33::DocumentType type =
        options.type == "3.3" ? CFDI33::CFDI_3_3_CANCELACION : CFDI33::CFDI_CANCELACION;
    return Sign(options, csd, type, "Cancelacion", "sign_cancel_result");
}

int RunSignAnswer(SignOptions options) {
    const CsdMaterial csd = LoadCsd(options.csd, !JsonTakesStderr(options.json, options.output));
    CheckCommonValues(options, csd);
    RequireRfc("--pac-rfc", options.pac_rfc);
    // A rejection wins if both flags were ever set. The callback has already made sure that one of
    // them was given, so false here is a chosen rejection and not a forgotten flag.
    options.accept = options.accept && !options.reject;
    return Sign(options, csd, CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA,
                "SolicitudAceptacionRechazo", "sign_answer_result");
}

}  // namespace

// CLI11 keeps references to the bound fields until parsing, long after this function has returned.
// The shared pointers captured by the callbacks keep those fields alive; exit_code is captured by
// reference and must itself outlive the parse.
void AddSignCommands(CLI::App& app, int& exit_code) {
    auto cancel = std::make_shared<SignOptions>();
    CLI::App* sign_cancel = app.add_subcommand(
        "sign-cancel", "Build and sign a cancellation request with the issuer's CSD");
    AddCommonSignOptions(*sign_cancel, *cancel, "RfcEmisor (default: the certificate's RFC)");
    sign_cancel->add_option("--reason", cancel->reason, "Motivo: 01, 02, 03 or 04")
        ->capture_default_str();
    sign_cancel->add_option("--replacement", cancel->replacement,
                            "FolioSustitucion: UUID of the substituting document (reason 01)");
    sign_cancel
        ->add_option("--type", cancel->type,
                     "cfdi: current cancellation (CFDI_CANCELACION); 3.3: CFDI_3_3_CANCELACION")
        ->check(CLI::IsMember({"cfdi", "3.3"}))
        ->capture_default_str();
    sign_cancel->callback([sign_cancel, cancel, &exit_code] {
        // Has to come before the run, which uses json to decide whether warnings may go to stderr
        // as plain lines.
        TakeOutputFlags(*sign_cancel, cancel->json, cancel->quiet);
        exit_code = RunSignCancel(*cancel);
    });

    auto answer = std::make_shared<SignOptions>();
    CLI::App* sign_answer = app.add_subcommand(
        "sign-answer",
        "Build and sign the receiver's accept/reject answer to cancellation requests");
    AddCommonSignOptions(*sign_answer, *answer, "RfcReceptor (default: the certificate's RFC)");
    sign_answer
        ->add_option("--pac-rfc", answer->pac_rfc, "RfcPacEnviaSolicitud: RFC of the provider")
        ->required();
    CLI::Option* accept =
        sign_answer->add_flag("--accept", answer->accept, "Accept the cancellation");
    CLI::Option* reject =
        sign_answer->add_flag("--reject", answer->reject, "Reject the cancellation");
    // Giving both flags is refused while parsing. Giving neither is not, hence the count test in
    // the callback.
    accept->excludes(reject);
    sign_answer->callback([sign_answer, answer, &exit_code, accept, reject] {
        TakeOutputFlags(*sign_answer, answer->json, answer->quiet);
        if (accept->count() == 0 && reject->count() == 0) {
            throw CliFailure(kExitUsage, "sign-answer needs --accept or --reject");
        }
        exit_code = RunSignAnswer(*answer);
    });
}

}  // namespace cfdi33::cli
