// The subcommands. Each Add function registers one or more subcommands on the
// application; the one that runs stores its exit code in exit_code.
#ifndef CFDI33_TOOLS_CLI_COMMANDS_H
#define CFDI33_TOOLS_CLI_COMMANDS_H

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace cfdi33::cli {

void AddStampCommand(CLI::App& app, int& exit_code);
void AddSignCommands(CLI::App& app, int& exit_code);          // sign-cancel, sign-answer
void AddCancellationCommands(CLI::App& app, int& exit_code);  // cancel, answer, status, pending
void AddResourceCommands(CLI::App& app, int& exit_code);      // rfc, exchange-rate, postal-date
void AddCertCommand(CLI::App& app, int& exit_code);
void AddSealCommand(CLI::App& app, int& exit_code);
void AddVerifyCommand(CLI::App& app, int& exit_code);
void AddValidateCommand(CLI::App& app, int& exit_code);

}  // namespace cfdi33::cli

#endif
