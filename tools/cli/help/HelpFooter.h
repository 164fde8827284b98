// What every --help ends with: for a subcommand its examples and the options
// of the application that apply to it (they are given before or after the
// subcommand, so CLI11 alone would not list them there); for all, the exit
// codes.
#ifndef CFDI33_TOOLS_CLI_HELPFOOTER_H
#define CFDI33_TOOLS_CLI_HELPFOOTER_H

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace cfdi33::cli {

// On the application once every subcommand is added.
void AddHelpFooters(CLI::App& app);

}  // namespace cfdi33::cli

#endif
