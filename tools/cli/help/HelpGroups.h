// The headings options and subcommands are listed under in --help. The
// subcommands that call the service are told apart by theirs: the connection
// options apply to them alone.
#ifndef CFDI33_TOOLS_CLI_HELPGROUPS_H
#define CFDI33_TOOLS_CLI_HELPGROUPS_H

#include <CLI/CLI.hpp>

namespace cfdi33::cli {

inline constexpr const char* kOutputGroup = "Output (before or after the subcommand)";
inline constexpr const char* kConnectionGroup =
    "Connection (service subcommands; before or after the subcommand)";
inline constexpr const char* kServiceSubcommands = "Service subcommands";
inline constexpr const char* kLocalSubcommands = "Local subcommands (no service call)";
inline constexpr const char* kHelpSubcommands = "Help";

inline bool CallsService(const CLI::App& command) {
    return command.get_group() == kServiceSubcommands;
}

// help and completion print what they are asked for and nothing else.
inline bool TakesOutputFlags(const CLI::App& command) {
    return command.get_group() != kHelpSubcommands;
}

// The options of app under heading.
inline std::vector<const CLI::Option*> OptionsIn(const CLI::App& app, const std::string& heading) {
    return app.get_options(
        [&heading](const CLI::Option* option) { return option->get_group() == heading; });
}

}  // namespace cfdi33::cli

#endif
