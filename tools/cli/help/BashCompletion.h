// The bash completion of cfdi33, made from the application's own option
// tables, the ones --help lists, so the two cannot differ: subcommand names,
// each subcommand's options with the global ones that apply to it, and file
// names for the values and the documents.
#ifndef CFDI33_TOOLS_CLI_BASHCOMPLETION_H
#define CFDI33_TOOLS_CLI_BASHCOMPLETION_H

#include <string>

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace cfdi33::cli {

// A script that defines _cfdi33 and registers it with "complete".
std::string BashCompletionScript(const CLI::App& app);

}  // namespace cfdi33::cli

#endif
