#include "cli/commands/CompletionCommand.h"

#include "cli/help/BashCompletion.h"
#include "cli/help/HelpGroups.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace cfdi33::cli {

void AddCompletionCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "completion", "Print the shell completion script (installed by the package for bash)");
    command->add_option("shell", "The shell: bash")->required()->check(CLI::IsMember({"bash"}));
    command->group(kHelpSubcommands);
    // Made when asked, from the options registered by then: all of them.
    command->callback([&app] { std::cout << BashCompletionScript(app); });
}

}  // namespace cfdi33::cli
