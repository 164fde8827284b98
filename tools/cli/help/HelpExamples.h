// The "Examples:" block of each subcommand's --help: a few command lines a
// new user can start from.
#ifndef CFDI33_TOOLS_CLI_HELPEXAMPLES_H
#define CFDI33_TOOLS_CLI_HELPEXAMPLES_H

#include <string>

namespace cfdi33::cli {

// Lines of the form "  cfdi33 SUBCOMMAND ..."; empty for a name without
// examples.
std::string HelpExamples(const std::string& subcommand);

}  // namespace cfdi33::cli

#endif
