#include "cli/commands/Commands.h"

#include "cli/documents/AcknowledgementReader.h"
#include "cli/documents/AuthorityCodes.h"
#include "cli/documents/Utf8Check.h"
#include "cli/failures/CliFailure.h"
#include "cli/files/FileAccess.h"
#include "cli/input/InputValidation.h"
#include "cli/output/RecordPrinter.h"
#include "cli/service/CallTrace.h"
#include "cli/service/ConnectionOptions.h"
#include "cli/service/RetryNotice.h"
#include "cli/service/ServiceOutcome.h"
#include "cli/service/ServiceProbe.h"
#include "cli/service/StatusQueryText.h"

#include "document/DocumentError.h"
#include "document/SafeXmlParser.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace cfdi33::cli {

namespace {

// One type serves all the subcommands; each fills just the members its own options are bound to.
struct CancellationOptions {
    ConnectionOptions connection;
    std::string file;
    std::string type = "cfdi";
    // status
    std::string document;
    StatusQueryValues query;
    // pending
    std::string rfc;
};

// Sends one request on the cancellation path and prints every document of the
// reply (one acknowledgement, with one group per UUID).
int SendAndReport(const CancellationOptions& options, CFDI33::DocumentType type,
                  const std::string& body, const char* operation) {
    const Connection connection = ResolveConnection(options.connection);
    CFDI33::StampingRequest request;
    FillRequestHead(request, connection);
    request.DocumentType = type;
    // Not XML for each operation: status puts a query string here and pending a bare RFC.
    request.XmlString = body;
    RequireReachable(connection);
    CFDI33::StampingRequestResult result;
    CFDI33::StatusCodeInfo status;
    {
        // The block limits the retry notice to the call itself; it is destroyed before anything
        // below is printed.
        RetryNotice notice(stderr, !options.connection.quiet);
        const RetryNotice::Call call(notice);
        status = TracedCall(connection, "/api/Cancelacion", result, [&] {
            return CFDI33::StampingManager::CancelCFDI(connection.context, request, &result);
        });
    }

    RecordPrinter printer(options.connection.json, std::cout);
    // Judged before the responses are read. On failure no record is printed here; the details
    // travel as extra fields of the exception.
    if (const ExitCode code = JudgeServiceCall(status, result); code != kExitOk) {
        Record fields;
        AddOutcomeFields(fields, status, result);
        throw CliFailure(code, DescribeFailure(status, result), std::move(fields));
    }
    size_t refused = 0;
    for (const CFDI33::StampResponse& response : result.ResponseList) {
        Record acknowledgement = ReadAcknowledgement(response.ResponseValue);
        // Must come before the loop below, which moves the acknowledgement's fields away.
        const size_t refused_here = ExplainAuthorityCodes(acknowledgement);
        refused += refused_here;
        Record record{{"kind", std::string(operation) + "_result"},
                      {"response_type", response.ResponseType},
                      {"refused", static_cast<uint64_t>(refused_here)}};
        // Appended after the fixed fields, so each record starts with its kind, response type and
        // refused count.
        for (auto& field : acknowledgement) record.push_back(std::move(field));
        printer.Print(record);
    }
    if (refused > 0) {
        // Standard output is buffered apart from standard error; without the flush the message
        // could appear before the records it points to.
        std::cout.flush();
        // With --json the codes went to standard output, perhaps a pipe: "above"
        // would point at nothing on the terminal.
        std::cerr << "cfdi33: the authority refused " << refused
                  << " document(s) of this request; see the codes and their meanings "
                  << (options.connection.json ? "in the JSON records on standard output" : "above")
                  << "\n";
        // Returned and not thrown, since the call itself went through and its records are already
        // out.
        return kExitRefused;
    }
    return kExitOk;
}

// Through the tools' one parse, so a file the sandbox or the service would
// refuse as unreadable is refused here with the same reason.
std::string RootLocalName(const std::string& file, const std::string& xml) {
    handles::XmlDocPtr document;
    try {
        document = document::ParseSafeXml(xml);
    } catch (const document::DocumentError& error) {
        throw CliFailure(kExitLocalError, file + ": " + error.what());
    }
    // libxml2 keeps the prefix out of the name, so "x:Cancelacion" gives "Cancelacion". The name
    // belongs to the document, and the returned string copies it before the handle frees the tree.
    return reinterpret_cast<const char*>(xmlDocGetRootElement(document.get())->name);
}

// Checks the encoding first, then parses the file just to compare its root element. What it
// returns is the text as read and not a tree written out again, so the signed content is sent
// unchanged.
std::string ReadSignedDocument(const std::string& file, const char* expected_root) {
    std::string xml = ReadWholeFile(file);
    RequireUtf8(file, xml);
    const std::string root = RootLocalName(file, xml);
    if (root != expected_root) {
        throw CliFailure(kExitLocalError, file + " is not a signed " + expected_root +
                                              " document (root " + root + ")");
    }
    return xml;
}

int RunCancel(const CancellationOptions& options) {
    const std::string xml = ReadSignedDocument(options.file, "Cancelacion");
    // Only "3.3" picks the versioned type; the option's own check limits the other value to
    // "cfdi".
    const CFDI33::DocumentType type =
        options.type == "3.3" ? CFDI33::CFDI_3_3_CANCELACION : CFDI33::CFDI_CANCELACION;
    return SendAndReport(options, type, xml, "cancel");
}

int RunAnswer(const CancellationOptions& options) {
    const std::string xml = ReadSignedDocument(options.file, "SolicitudAceptacionRechazo");
    return SendAndReport(options, CFDI33::CFDI_3_3_CANCELACION_PROCESAR_RESPUESTA, xml, "answer");
}

// Collects the query values from a document, from options or from both, then validates them and
// sends the query. With a document and --total 100.00, the total comes from the option and the
// RFCs and UUID from the document.
int RunStatus(const CancellationOptions& options) {
    StatusQueryValues values;
    if (!options.document.empty()) {
        const std::string document = ReadWholeFile(options.document);
        RequireUtf8(options.document, document);
        // Throws when the document has no stamp or lacks an RFC or the total, before the options
        // below are looked at.
        values = StatusQueryFromDocument(document);
    }
    // Options given beside a document override what it says.
    if (!options.query.issuer_rfc.empty()) values.issuer_rfc = options.query.issuer_rfc;
    if (!options.query.receiver_rfc.empty()) values.receiver_rfc = options.query.receiver_rfc;
    if (!options.query.total.empty()) values.total = options.query.total;
    if (!options.query.uuid.empty()) values.uuid = options.query.uuid;
    // With no document this catches any option left out, and it is reported as a usage error
    // because the command line was incomplete.
    if (values.issuer_rfc.empty() || values.receiver_rfc.empty() || values.total.empty() ||
        values.uuid.empty()) {
        throw CliFailure(
            kExitUsage,
            "status needs a stamped document, or --issuer, --receiver, --total and --uuid");
    }
    // A value read from the document is named as such.
    auto name = [&options](const std::string& given, const char* option, const char* read) {
        // The option's name is used when its value was given or when there is no document, so an
        // error points at the place the user has to correct.
        return given.empty() && !options.document.empty() ? std::string(read) : std::string(option);
    };
    RequireRfc(name(options.query.issuer_rfc, "--issuer", "the document's issuer RFC"),
               values.issuer_rfc);
    RequireRfc(name(options.query.receiver_rfc, "--receiver", "the document's receiver RFC"),
               values.receiver_rfc);
    RequireUuid(name(options.query.uuid, "--uuid", "the document's stamp UUID"), values.uuid);
    // The query text goes out as the request body, with each value percent-encoded.
    return SendAndReport(options, CFDI33::CFDI_3_3_CANCELACION_CONSULTA_CFDI,
                         BuildStatusQuery(values), "status");
}

// The body is the RFC alone, so its check is the only one made before sending.
int RunPending(const CancellationOptions& options) {
    RequireRfc("rfc", options.rfc);
    return SendAndReport(options, CFDI33::CFDI_3_3_CANCELACION_OBTENER_PETICIONES_PENDIENTES,
                         options.rfc, "pending");
}

// Creates one subcommand and connects it to its Run function. add_options is called right here, so
// it may refer to the caller's locals; the callback runs later, during the parse, and therefore
// keeps its own copy of the options pointer. exit_code is kept by reference and must still exist
// then.
template <typename Run>
void Register(CLI::App& app, int& exit_code, const char* name, const char* description,
              const std::shared_ptr<CancellationOptions>& options, Run run,
              const std::function<void(CLI::App&)>& add_options) {
    CLI::App* command = app.add_subcommand(name, description);
    add_options(*command);
    UseConnectionOptions(*command);
    command->callback([command, options, &exit_code, run] {
        // Read inside the callback because the connection values are known only once the command
        // line has been parsed.
        options->connection = GivenConnectionOptions(*command);
        exit_code = run(*options);
    });
}

}  // namespace

// Each subcommand gets an options object of its own, so a value or default of one never shows up
// in another. The bound members stay valid after this function returns because the callbacks share
// ownership of the objects.
void AddCancellationCommands(CLI::App& app, int& exit_code) {
    auto cancel = std::make_shared<CancellationOptions>();
    Register(app, exit_code, "cancel", "Send a signed cancellation request (see sign-cancel)",
             cancel, RunCancel, [&](CLI::App& command) {
                 command
                     .add_option("file", cancel->file,
                                 "Signed Cancelacion document (- for standard input)")
                     ->required();
                 // A value outside the two listed is rejected during the parse, which RunCancel
                 // relies on when it tests for "3.3" alone.
                 command
                     .add_option("--type", cancel->type,
                                 "cfdi: CFDI_CANCELACION; 3.3: CFDI_3_3_CANCELACION")
                     ->check(CLI::IsMember({"cfdi", "3.3"}))
                     ->capture_default_str();
             });

    auto answer = std::make_shared<CancellationOptions>();
    Register(app, exit_code, "answer", "Send a signed accept/reject answer (see sign-answer)",
             answer, RunAnswer, [&](CLI::App& command) {
                 command
                     .add_option("file", answer->file, "Signed SolicitudAceptacionRechazo document")
                     ->required();
             });

    auto status = std::make_shared<CancellationOptions>();
    Register(app, exit_code, "status", "Query the cancellation status of a stamped document",
             status, RunStatus, [&](CLI::App& command) {
                 // None of these is marked required, since either a document or the four values
                 // will do; RunStatus checks the combination.
                 command.add_option("document", status->document,
                                    "Stamped document to read the query values from");
                 command.add_option("--issuer", status->query.issuer_rfc, "RFC of the issuer");
                 command.add_option("--receiver", status->query.receiver_rfc,
                                    "RFC of the receiver");
                 command.add_option("--total", status->query.total, "Total of the document");
                 command.add_option("--uuid", status->query.uuid, "UUID of the document");
             });

    auto pending = std::make_shared<CancellationOptions>();
    Register(app, exit_code, "pending",
             "List the cancellation requests waiting for a receiver's answer", pending, RunPending,
             [&](CLI::App& command) {
                 // Required here, and its format is checked by RunPending.
                 command.add_option("rfc", pending->rfc, "RFC of the receiver")->required();
             });
}

}  // namespace cfdi33::cli
