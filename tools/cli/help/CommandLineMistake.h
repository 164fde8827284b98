// The mistakes of a command line that CLI11 would report as "A subcommand is
// required" or not at all: an unknown subcommand (with the closest name when
// one is near) and an unknown option where no subcommand is named.
#ifndef CFDI33_TOOLS_CLI_COMMANDLINEMISTAKE_H
#define CFDI33_TOOLS_CLI_COMMANDLINEMISTAKE_H

#include <optional>
#include <string>
#include <vector>

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace cfdi33::cli {

// The name among names nearest to typed (letters added, removed, changed or
// two swapped), when it is near enough to be a slip; empty otherwise.
std::string ClosestName(const std::string& typed, const std::vector<std::string>& names);

// 'unknown subcommand "stmap"; did you mean "stamp"? Run cfdi33 help for the list'
std::string UnknownSubcommandMessage(const CLI::App& app, const std::string& typed);

// The message for the first such mistake in argv, before CLI11 parses it.
std::optional<std::string> TopLevelMistake(const CLI::App& app, int argc, char** argv);

// CLI11's "The following arguments were not expected" names them in reverse;
// this names the arguments left over after the parse of app in the order
// they were typed.
std::string UnexpectedArgumentsMessage(const CLI::App& app, int argc, char** argv);

}  // namespace cfdi33::cli

#endif
