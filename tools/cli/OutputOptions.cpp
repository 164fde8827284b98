/*
 * Lets the output flags work on either side of the subcommand. The application and the subcommand
 * each register their own, and a callback run before the subcommand's options are parsed copies
 * the application's into the caller's variables.
 */
#include "OutputOptions.h"

namespace cfdi33::cli {

namespace {

// A null app or an unregistered flag counts as not given.
bool Given(const CLI::App* app, const char* name) {
    const CLI::Option* option = app == nullptr ? nullptr : app->get_option_no_throw(name);
    return option != nullptr && option->count() > 0;
}

}  // namespace

void AddGlobalOutputFlags(CLI::App& app) {
    app.add_flag("--json", "Print one JSON object per result (also after the subcommand)")
        ->group("Output");
    app.add_flag("--quiet", "No progress line or notices (also after the subcommand)")
        ->group("Output");
}

// The application's flags are counted when its subcommand starts, before the
// subcommand's own options are read.
void AddJsonFlag(CLI::App& command, bool& json) {
    command.add_flag("--json", json, "Print one JSON object per result")->group("Output");
    command.preparse_callback([&command, &json](size_t) {
        if (Given(command.get_parent(), "--json")) json = true;
    });
}

void AddOutputFlags(CLI::App& command, bool& json, bool& quiet) {
    command.add_flag("--json", json, "Print one JSON object per result")->group("Output");
    command.add_flag("--quiet", quiet, "No progress line, notices or lines for successes")
        ->group("Output");
    // The variables are captured by reference and must outlive parsing. They are only ever set to
    // true, and a command keeps one such callback, so a second registration would replace this
    // one.
    command.preparse_callback([&command, &json, &quiet](size_t) {
        if (Given(command.get_parent(), "--json")) json = true;
        if (Given(command.get_parent(), "--quiet")) quiet = true;
    });
}

bool JsonRequested(const CLI::App& app) {
    if (Given(&app, "--json")) return true;
    // Without a filter, this lists only the subcommands that were parsed.
    for (const CLI::App* command : app.get_subcommands()) {
        if (Given(command, "--json")) return true;
    }
    return false;
}

}  // namespace cfdi33::cli
