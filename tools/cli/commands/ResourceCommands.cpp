#include "cli/commands/Commands.h"

#include "cli/failures/CliFailure.h"
#include "cli/input/InputValidation.h"
#include "cli/output/RecordPrinter.h"
#include "cli/service/CallTrace.h"
#include "cli/service/ConnectionOptions.h"
#include "cli/service/RetryNotice.h"
#include "cli/service/ServiceOutcome.h"
#include "cli/service/ServiceProbe.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace cfdi33::cli {

namespace {

// One struct serves the three subcommands. Each has its own instance and fills just one of rfcs,
// exchange_rate and postal_code, besides the connection and the version.
struct ResourceOptions {
    ConnectionOptions connection;
    std::string service_version = "1.0";
    std::vector<std::string> rfcs;
    CFDI33::ExchangeRateQuery exchange_rate;
    CFDI33::PostalCodeQuery postal_code;
};

// One information query; the caller prints the answer.
CFDI33::RESTServiceResult Query(const ResourceOptions& options,
                                CFDI33::AdditionalResourcesDataType type, const void* data) {
    const Connection connection = ResolveConnection(options.connection);
    CFDI33::AdditionalResourcesRequest request;
    FillRequestHead(request, connection);
    request.DataType = type;
    request.ServiceVersion = options.service_version;
    // The pointer is untyped, so nothing here checks that it fits the type: RFC goes with a vector
    // of strings, EXCHANGE_RATE with an ExchangeRateQuery and DATE with a PostalCodeQuery. The
    // callers pass members of options, which outlive the call.
    request.Data = data;
    RequireReachable(connection);
    CFDI33::RESTServiceResult result;
    CFDI33::StatusCodeInfo status;
    {
        // The inner block destroys the notice and its call guard before the outcome is judged, so
        // both are gone when a failure is thrown or an answer printed.
        RetryNotice notice(stderr, !options.connection.quiet);
        const RetryNotice::Call call(notice);
        // TracedCall receives the same result object that the lambda fills through its address;
        // the two must stay one variable.
        status = TracedCall(connection, "/api/Information", result, [&] {
            return CFDI33::AdditionalResourcesManager::GetInformation(connection.context, request,
                                                                      &result);
        });
    }
    if (const ExitCode code = JudgeServiceCall(status, result); code != kExitOk) {
        // The failure carries the outcome as fields besides its text.
        Record fields;
        AddOutcomeFields(fields, status, result);
        throw CliFailure(code, DescribeFailure(status, result), std::move(fields));
    }
    return result;
}

int RunRfc(const ResourceOptions& options) {
    // The whole list is checked before the query, so one malformed RFC stops the run with nothing
    // asked.
    for (const std::string& rfc : options.rfcs) RequireRfc("rfc", rfc);
    const CFDI33::RESTServiceResult result = Query(options, CFDI33::RFC, &options.rfcs);
    RecordPrinter printer(options.connection.json, std::cout);
    // The records follow the service's list, not the arguments: an empty list prints no record and
    // still returns kExitOk.
    for (const CFDI33::RFCStatus& rfc : result.RFCList) {
        const Record record{{"kind", "rfc_status"},
                            {"rfc", rfc.RFC},
                            {"registry_status", rfc.EstatusRegistro},
                            {"sncf", TextOrNull(rfc.SNCF)},
                            {"subcontracting", TextOrNull(rfc.Subcontratacion)}};
        printer.Print(record, rfc.RFC + ": EstatusRegistro " + std::to_string(rfc.EstatusRegistro) +
                                  ", SNCF " + rfc.SNCF + ", Subcontratacion " +
                                  rfc.Subcontratacion);
    }
    return kExitOk;
}

int RunExchangeRate(const ResourceOptions& options) {
    RequireDate("--date", options.exchange_rate.Date);
    const CFDI33::RESTServiceResult result =
        Query(options, CFDI33::EXCHANGE_RATE, &options.exchange_rate);
    // Currency and amount come from the answer, while the date is the one asked for.
    const Record record{{"kind", "exchange_rate"},
                        {"currency", result.ExchangeRate.Moneda},
                        {"date", options.exchange_rate.Date},
                        {"amount", result.ExchangeRate.Monto}};
    RecordPrinter(options.connection.json, std::cout)
        .Print(record, result.ExchangeRate.Moneda + " on " + options.exchange_rate.Date + ": " +
                           FormatNumber(result.ExchangeRate.Monto));
    return kExitOk;
}

int RunPostalDate(const ResourceOptions& options) {
    const CFDI33::RESTServiceResult result = Query(options, CFDI33::DATE, &options.postal_code);
    const Record record{{"kind", "postal_date"},
                        {"postal_code", options.postal_code.CodigoPostal},
                        {"date", TextOrNull(result.Date)}};
    RecordPrinter(options.connection.json, std::cout)
        .Print(record, options.postal_code.CodigoPostal + ": " + result.Date);
    return kExitOk;
}

// Returns the subcommand so that the caller can add its own arguments. The callback holds a copy
// of the shared pointer but a reference to exit_code, which must therefore outlive the parsing.
CLI::App* Register(CLI::App& app, int& exit_code, const char* name, const char* description,
                   const std::shared_ptr<ResourceOptions>& options,
                   int (*run)(const ResourceOptions&)) {
    CLI::App* command = app.add_subcommand(name, description);
    command
        ->add_option("--service-version", options->service_version, "Version sent with the query")
        ->capture_default_str();
    UseConnectionOptions(*command);
    command->callback([command, options, &exit_code, run] {
        // Replaces the whole connection, and can run only here, once the flags have been parsed.
        options->connection = GivenConnectionOptions(*command);
        exit_code = run(*options);
    });
    return command;
}

}  // namespace

void AddResourceCommands(CLI::App& app, int& exit_code) {
    // The options given to add_option are bound by reference to fields of this object; the
    // callback's copy of the pointer keeps them valid after this function returns.
    auto rfc = std::make_shared<ResourceOptions>();
    Register(app, exit_code, "rfc", "Look up the taxpayer-registry status of RFCs", rfc, RunRfc)
        ->add_option("rfcs", rfc->rfcs, "RFCs to look up")
        ->required();

    auto rate = std::make_shared<ResourceOptions>();
    CLI::App* exchange_rate =
        Register(app, exit_code, "exchange-rate",
                 "Look up the exchange rate of a currency on a date", rate, RunExchangeRate);
    exchange_rate->add_option("--currency", rate->exchange_rate.Moneda, "Currency code, e.g. USD")
        ->required();
    exchange_rate->add_option("--date", rate->exchange_rate.Date, "Date, e.g. 2024-01-31")
        ->required();

    auto postal = std::make_shared<ResourceOptions>();
    Register(app, exit_code, "postal-date", "Look up the current date and time at a postal code",
             postal, RunPostalDate)
        ->add_option("postal_code", postal->postal_code.CodigoPostal, "Postal code (CP)")
        ->required();
}

}  // namespace cfdi33::cli
