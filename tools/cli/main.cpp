/*
 * Runs the tool from the command line to the exit code. main registers the global options and the
 * subcommands on one CLI::App, then answers a leading "help", reports a top-level mistake, or
 * parses; subcommand callbacks run inside app.parse. Registration must be finished before the
 * footers, the mistake check and the parse, which all look at what app holds. Failures end in the
 * handlers at the bottom, which choose the stream and the exit code. Helpers that read parse
 * results have counterparts that scan argv, for when the parse has not succeeded.
 */
#include "cli/commands/Commands.h"
#include "cli/commands/CompletionCommand.h"
#include "cli/failures/CliFailure.h"
#include "cli/failures/FailureReport.h"
#include "cli/files/FileAccess.h"
#include "cli/help/CommandLineMistake.h"
#include "cli/help/HelpFooter.h"
#include "cli/help/HelpGroups.h"
#include "cli/help/VersionText.h"
#include "cli/output/LocaleSetup.h"
#include "cli/output/LocaleTextOutput.h"
#include "cli/output/OutputOptions.h"
#include "cli/output/RecordPrinter.h"
#include "cli/service/ConnectionOptions.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>

namespace {

CLI::App* FindSubcommand(CLI::App& app, const std::string& name) {
    // The filter overload searches the registered subcommands, so this works before the parse as
    // well.
    const auto found =
        app.get_subcommands([&](CLI::App* command) { return command->get_name() == name; });
    return found.empty() ? nullptr : found.front();
}

// The subcommand named on the command line: options may come before it.
std::string NamedSubcommand(CLI::App& app, int argc, char** argv) {
    // Returns the first parsed subcommand. If the parse failed before reaching one, argv is
    // searched for a registered name, and the program's own name is the last resort.
    for (const CLI::App* command : app.get_subcommands()) return command->get_name();
    for (int i = 1; i < argc; ++i) {
        if (FindSubcommand(app, argv[i]) != nullptr) return argv[i];
    }
    return "cfdi33";
}

// Where the run's JSON goes: stderr when its document is standard output
// (-o -), stdout otherwise.
std::ostream& JsonStreamOf(const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands()) {
        // Not every subcommand has -o (help has none), so a missing option must be a null pointer
        // here and not an exception.
        const CLI::Option* output = command->get_option_no_throw("-o");
        if (output != nullptr && output->count() > 0)
            return cfdi33::cli::ReportStreamFor(output->as<std::string>());
    }
    return std::cout;
}

// The same for a command line that did not parse: -o - (or --output -,
// --out -) as typed.
std::ostream& JsonStreamOnCommandLine(int argc, char** argv) {
    // Stops one short of the end, because argv[i + 1] is read as the option's value.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "-o" || option == "--output" || option == "--out") &&
            std::strcmp(argv[i + 1], "-") == 0)
            return std::cerr;
    }
    return std::cout;
}

// Before the parse has counted it, for a command line that does not parse.
bool JsonOnCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) return true;
    }
    return false;
}

// cfdi33 help [SUBCOMMAND]; topic empty for the application's help.
int ShowHelp(CLI::App& app, const std::string& topic) {
    if (topic.empty()) {
        std::cout << app.help();
        return cfdi33::cli::kExitOk;
    }
    // cfdi33 help --help: the help of help.
    CLI::App* command = FindSubcommand(app, topic == "-h" || topic == "--help" ? "help" : topic);
    if (command == nullptr) {
        std::cerr << "cfdi33: " << cfdi33::cli::UnknownSubcommandMessage(app, topic) << "\n";
        return cfdi33::cli::kExitUsage;
    }
    // The argument is put before the subcommand's name, so the usage line shows the command as it
    // is typed.
    std::cout << command->help("cfdi33");
    return cfdi33::cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace cfdi33::cli;
    const std::string user_charset = SelectUtf8Locale();
    const LocaleTextOutput text_output(JsonOnCommandLine(argc, argv) ? "" : user_charset);

    CLI::App app{
        "cfdi33: stamp CFDI documents, sign and send cancellations, and query the "
        "stamping service's resources"};
    app.name("cfdi33");
    app.set_version_flag("-V,--version", [] { return VersionText(CFDI33_CLI_VERSION); });
    // app.exit uses this function to word a parse error. Leftover arguments get the message in
    // typed order; other errors keep CLI11's simple text with the program's name in front.
    app.failure_message([argc, argv](const CLI::App* failed, const CLI::Error& error) {
        if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr)
            return "cfdi33: " + UnexpectedArgumentsMessage(RootOf(*failed), argc, argv) +
                   "\nRun with --help for more information.\n";
        return "cfdi33: " + CLI::FailureMessage::simple(failed, error);
    });
    // Exactly one subcommand: none or two is a parse error.
    app.require_subcommand(1, 1);
    AddGlobalOutputFlags(app);
    AddGlobalConnectionOptions(app);
    // Runs once the whole command line is read, before the subcommand.
    app.parse_complete_callback([&app] { RefuseMisplacedConnectionOptions(app); });

    // The help callback writes here through a reference while app.parse runs, and main returns the
    // value at the end, so it has to outlive the parse.
    int exit_code = kExitOk;
    AddStampCommand(app, exit_code);
    AddSignCommands(app, exit_code);
    AddCancellationCommands(app, exit_code);
    AddResourceCommands(app, exit_code);
    AddCertCommand(app, exit_code);
    AddSealCommand(app, exit_code);
    AddVerifyCommand(app, exit_code);
    AddValidateCommand(app, exit_code);
    AddCompletionCommand(app);
    // Run before the parse (ShowHelp); registered for the list of subcommands,
    // the completion, and a command line where global options come first.
    CLI::App* help =
        app.add_subcommand("help", "Show the options of a subcommand: cfdi33 help SUBCOMMAND");
    help->group(kHelpSubcommands);
    // Called without a name, this removes the -h/--help option that the subcommand would otherwise
    // have.
    help->set_help_flag();
    help->add_option("SUBCOMMAND", "The subcommand whose options to show");
    help->callback([&app, help, &exit_code] {
        const CLI::Option* topic = help->get_option("SUBCOMMAND");
        exit_code = ShowHelp(app, topic->count() > 0 ? topic->as<std::string>() : std::string());
    });
    // Has to follow the last add_subcommand, as it visits only the subcommands present now.
    AddHelpFooters(app);

    // A leading "help" never reaches the parser. "cfdi33 help stamp" passes "stamp" as the topic;
    // "cfdi33 help" alone passes an empty one and shows the application's help.
    if (argc > 1 && std::strcmp(argv[1], "help") == 0)
        return ShowHelp(app, argc > 2 ? argv[2] : "");
    // Nothing has been parsed yet, so both the stream and the JSON choice come from argv.
    if (const auto mistake = TopLevelMistake(app, argc, argv)) {
        ReportFailure(JsonStreamOnCommandLine(argc, argv), std::cerr, JsonOnCommandLine(argc, argv),
                      "cfdi33", kExitUsage, *mistake);
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        // The parse may have stopped before it counted --json, so the raw arguments are asked too.
        const bool json = JsonRequested(app) || JsonOnCommandLine(argc, argv);
        std::ostream& json_stream = JsonStreamOnCommandLine(argc, argv);
        if (json) {
            const bool extras = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr;
            json_stream << ToJson(FailureRecord(
                               NamedSubcommand(app, argc, argv), kExitUsage,
                               extras ? UnexpectedArgumentsMessage(app, argc, argv) : error.what()))
                        << std::endl;
        }
        // On a JSON stream that is stderr the record says it all.
        if (!(json && &json_stream == &std::cerr)) app.exit(error);
        // The code app.exit returns is ignored: CLI11 has its own numbers, and a command line that
        // does not parse has to end with the usage code.
        return kExitUsage;
    } catch (const CliFailure& failure) {
        // A failure raised by a callback arrives after its options were read, so the stream can be
        // taken from the parse results.
        ReportFailure(JsonStreamOf(app), std::cerr, JsonRequested(app),
                      NamedSubcommand(app, argc, argv), failure);
        return failure.Code();
    } catch (const std::exception& error) {
        ReportFailure(JsonStreamOf(app), std::cerr, JsonRequested(app),
                      NamedSubcommand(app, argc, argv), kExitLocalError, error.what());
        return kExitLocalError;
    }
    // Reached when the parse and its callbacks threw nothing.
    return exit_code;
}
