#include "cli/output/OutputOptions.h"

#include "cli/help/HelpGroups.h"

#include <CLI/CLI.hpp>

namespace cfdi33::cli {

namespace {

bool Given(const CLI::App& app, const char* name) {
    // A name the app does not declare gives null here instead of an exception, and counts as not
    // given.
    const CLI::Option* option = app.get_option_no_throw(name);
    return option != nullptr && option->count() > 0;
}

}  // namespace

void AddGlobalOutputFlags(CLI::App& app) {
    app.add_flag("--json", "Print one JSON object per result")->group(kOutputGroup);
    app.add_flag("-q,--quiet",
                 "No progress line, notices or lines for successes (validate: only the "
                 "documents with findings, and no summary)")
        ->group(kOutputGroup);
    app.add_flag("-v,--verbose",
                 "One line on stderr per service call and per reachability probe: method, "
                 "address, outcome and time (never a token or a document); validate: every "
                 "rule not checked and every note, a line each")
        ->group(kOutputGroup);
    // Inherited by the subcommands added after this.
    app.fallthrough();
}

void UseLocalOptions(CLI::App& command) { command.group(kLocalSubcommands); }

const CLI::App& RootOf(const CLI::App& command) {
    const CLI::App* app = &command;
    while (app->get_parent() != nullptr) app = app->get_parent();
    return *app;
}

OutputFlags GivenOutputFlags(const CLI::App& command) {
    const CLI::App& app = RootOf(command);
    OutputFlags flags;
    flags.json = Given(app, "--json");
    flags.quiet = Given(app, "--quiet");
    flags.verbose = Given(app, "--verbose");
    return flags;
}

void TakeOutputFlags(const CLI::App& command, bool& json, bool& quiet) {
    const OutputFlags flags = GivenOutputFlags(command);
    json = flags.json;
    quiet = flags.quiet;
}

bool JsonRequested(const CLI::App& app) { return Given(RootOf(app), "--json"); }

}  // namespace cfdi33::cli
