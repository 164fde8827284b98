// --json and --quiet: accepted before the subcommand (cfdi33 --json rfc ...)
// as well as after it.
#ifndef CFDI33_TOOLS_CLI_OUTPUTOPTIONS_H
#define CFDI33_TOOLS_CLI_OUTPUTOPTIONS_H

#include <CLI/CLI.hpp>

namespace cfdi33::cli {

// On the application, before any subcommand is added.
void AddGlobalOutputFlags(CLI::App& app);

// On a subcommand: its own --json, set as well when the application's was
// given. A subcommand uses one of the two.
void AddJsonFlag(CLI::App& command, bool& json);
// Also --quiet: no progress line, no notices, no line per successful item.
void AddOutputFlags(CLI::App& command, bool& json, bool& quiet);

// Whether --json was given before or after the subcommand that ran.
bool JsonRequested(const CLI::App& app);

}  // namespace cfdi33::cli

#endif
