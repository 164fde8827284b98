// What every --help ends with: for a subcommand its examples and the options
// of the application that apply to it (they are given before or after the
// subcommand, so CLI11 alone would not list them there); for all, the exit
// codes.
#ifndef CFDI33_TOOLS_CLI_HELPFOOTER_H
#define CFDI33_TOOLS_CLI_HELPFOOTER_H

#include <CLI/CLI.hpp>

namespace cfdi33::cli {

// On the application once every subcommand is added.
void AddHelpFooters(CLI::App& app);

}  // namespace cfdi33::cli

#endif
