// cfdi33 completion bash: prints the bash completion script (BashCompletion).
#ifndef CFDI33_TOOLS_CLI_COMPLETIONCOMMAND_H
#define CFDI33_TOOLS_CLI_COMPLETIONCOMMAND_H

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace cfdi33::cli {

void AddCompletionCommand(CLI::App& app);

}  // namespace cfdi33::cli

#endif
