#include "CliFailure.h"
#include "CommandLineMistake.h"
#include "Commands.h"
#include "FailureReport.h"
#include "LocaleSetup.h"
#include "OutputOptions.h"
#include "RecordPrinter.h"
#include "VersionText.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>

namespace {

CLI::App* FindSubcommand(CLI::App& app, const std::string& name) {
    const auto found =
        app.get_subcommands([&](CLI::App* command) { return command->get_name() == name; });
    return found.empty() ? nullptr : found.front();
}

// The subcommand named on the command line: options may come before it.
std::string NamedSubcommand(CLI::App& app, int argc, char** argv) {
    for (const CLI::App* command : app.get_subcommands()) return command->get_name();
    for (int i = 1; i < argc; ++i) {
        if (FindSubcommand(app, argv[i]) != nullptr) return argv[i];
    }
    return "cfdi33";
}

// Before the parse has counted it, for a command line that does not parse.
bool JsonOnCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) return true;
    }
    return false;
}

// cfdi33 help [SUBCOMMAND]
int ShowHelp(CLI::App& app, int argc, char** argv) {
    if (argc < 3) {
        std::cout << app.help();
        return cfdi33::cli::kExitOk;
    }
    CLI::App* command = FindSubcommand(app, argv[2]);
    if (command == nullptr) {
        std::cerr << "cfdi33: " << cfdi33::cli::UnknownSubcommandMessage(app, argv[2]) << "\n";
        return cfdi33::cli::kExitUsage;
    }
    std::cout << command->help("cfdi33");
    return cfdi33::cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace cfdi33::cli;
    SelectUtf8Locale();

    CLI::App app{
        "cfdi33: stamp CFDI documents, sign and send cancellations, and query the "
        "stamping service's resources"};
    app.name("cfdi33");
    app.set_version_flag("-V,--version", [] { return VersionText(CFDI33_CLI_VERSION); });
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        return "cfdi33: " + CLI::FailureMessage::simple(failed, error);
    });
    app.require_subcommand(1, 1);
    app.footer(
        "Exit codes:\n"
        "    0  ok\n"
        "    1  local error (a file, a document)\n"
        "    2  usage\n"
        "    3  the service answered FAIL (or another result than SUCCESS)\n"
        "    4  the call ended with a status code other than 0\n"
        "    5  certificate, key or signing error\n"
        "    6  the authority refused a document of the request (its code and meaning\n"
        "       are printed)\n"
        "    7  the document breaks a rule the stamping service checks (validate; seal\n"
        "       and stamp before they act)\n"
        "  130  interrupted\n"
        "Run cfdi33 help SUBCOMMAND for the options of one.");
    AddGlobalOutputFlags(app);

    int exit_code = kExitOk;
    AddStampCommand(app, exit_code);
    AddSignCommands(app, exit_code);
    AddCancellationCommands(app, exit_code);
    AddResourceCommands(app, exit_code);
    AddCertCommand(app, exit_code);
    AddSealCommand(app, exit_code);
    AddVerifyCommand(app, exit_code);
    AddValidateCommand(app, exit_code);
    app.add_subcommand("help", "Show the options of a subcommand: cfdi33 help SUBCOMMAND")
        ->callback([&app] {
            std::cout << app.get_formatter()->make_help(&app, "cfdi33", CLI::AppFormatMode::Normal);
        });

    if (argc > 1 && std::strcmp(argv[1], "help") == 0) return ShowHelp(app, argc, argv);
    if (const auto mistake = TopLevelMistake(app, argc, argv)) {
        ReportFailure(std::cout, std::cerr, JsonOnCommandLine(argc, argv), "cfdi33", kExitUsage,
                      *mistake);
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        if (JsonRequested(app) || JsonOnCommandLine(argc, argv)) {
            std::cout << ToJson(FailureRecord(NamedSubcommand(app, argc, argv), kExitUsage,
                                              error.what()))
                      << std::endl;
        }
        app.exit(error);
        return kExitUsage;
    } catch (const CliFailure& failure) {
        ReportFailure(std::cout, std::cerr, JsonRequested(app), NamedSubcommand(app, argc, argv),
                      failure);
        return failure.Code();
    } catch (const std::exception& error) {
        ReportFailure(std::cout, std::cerr, JsonRequested(app), NamedSubcommand(app, argc, argv),
                      kExitLocalError, error.what());
        return kExitLocalError;
    }
    return exit_code;
}
