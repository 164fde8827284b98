#include "CliFailure.h"
#include "Commands.h"
#include "LocaleSetup.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

bool IsSubcommand(CLI::App& app, const std::string& name) {
    return !app.get_subcommands([&](CLI::App* command) { return command->get_name() == name; })
                .empty();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace cfdi33cli;
    SelectUtf8Locale();

    CLI::App app{
        "cfdi33: stamp CFDI documents, sign and send cancellations, and query the "
        "stamping service's resources"};
    app.name("cfdi33");
    app.set_version_flag("--version", CFDI33_CLI_VERSION);
    app.require_subcommand(1, 1);
    app.footer(
        "Exit codes: 0 ok, 1 local error (file, document), 2 usage, 3 the service answered "
        "FAIL (or another result than SUCCESS), 4 the call ended with a status code other "
        "than 0, 5 certificate, key or signing error.");

    int exit_code = kExitOk;
    AddStampCommand(app, exit_code);
    AddSignCommands(app, exit_code);
    AddCancellationCommands(app, exit_code);
    AddResourceCommands(app, exit_code);
    AddCertCommand(app, exit_code);
    AddSealCommand(app, exit_code);
    AddVerifyCommand(app, exit_code);

    if (argc > 1 && argv[1][0] != '-' && !IsSubcommand(app, argv[1])) {
        std::cerr << "cfdi33: unknown subcommand \"" << argv[1]
                  << "\"\nRun with --help for more information.\n";
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return kExitUsage;
    } catch (const CliFailure& failure) {
        std::cout.flush();
        std::cerr << "cfdi33: " << failure.what() << '\n';
        return failure.Code();
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "cfdi33: " << error.what() << '\n';
        return kExitLocalError;
    }
    return exit_code;
}
