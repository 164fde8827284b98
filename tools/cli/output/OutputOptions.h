// --json, --quiet (-q) and --verbose (-v). They are options of the
// application, and every subcommand passes the options it does not know up
// to the application, so they are accepted before or after the subcommand
// (cfdi33 -q seal ..., cfdi33 seal ... --quiet).
#ifndef CFDI33_TOOLS_CLI_OUTPUTOPTIONS_H
#define CFDI33_TOOLS_CLI_OUTPUTOPTIONS_H

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace cfdi33::cli {

struct OutputFlags {
    bool json = false;
    bool quiet = false;    // no progress line, notices or lines for successes
    bool verbose = false;  // one stderr line per service call and probe
};

// On the application, before any subcommand is added: the flags, and the
// passing up of options for the subcommands added after.
void AddGlobalOutputFlags(CLI::App& app);

// Marks command as one that calls no service: the connection options are
// refused for it (see RefuseConnectionOptions).
void UseLocalOptions(CLI::App& command);

// The flags as given on the command line of command's run.
OutputFlags GivenOutputFlags(const CLI::App& command);
// The same into a local subcommand's own two.
void TakeOutputFlags(const CLI::App& command, bool& json, bool& quiet);

// Whether --json was given; also for a command line that did not parse.
bool JsonRequested(const CLI::App& app);

// The application command belongs to.
const CLI::App& RootOf(const CLI::App& command);

}  // namespace cfdi33::cli

#endif
