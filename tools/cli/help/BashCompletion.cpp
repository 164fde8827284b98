/*
 * Builds the text of a bash completion script from the CLI11 application itself, so the options
 * and subcommands it offers follow what is registered there. BashCompletionScript writes a fixed
 * shell function around a case statement with one branch per subcommand, filled in from WordsFor
 * and ArgumentWords. When run, the shell function first finds the subcommand, then offers file
 * names, options or words according to where the cursor stands.
 */
#include "cli/help/BashCompletion.h"

#include "cli/help/HelpGroups.h"

#include <CLI/CLI.hpp>

#include <functional>

namespace cfdi33::cli {

namespace {

// Each name is added with a space before it, and the script closes valued with one more. Its tests
// look for a name between two spaces, so --ou is not found in " -o --out ".
struct OptionWords {
    std::string names;   // every name, space-separated
    std::string valued;  // the names of the options that take a value
};

void AddNames(OptionWords& words, const std::vector<const CLI::Option*>& options) {
    for (const CLI::Option* option : options) {
        // A purely positional argument has no dashed name to offer.
        if (!option->nonpositional()) continue;
        std::vector<std::string> names;
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : names) {
            words.names += " " + name;
            // A flag expects no items and stays out of valued, so the word after it is not taken
            // for its value.
            if (option->get_items_expected_max() > 0) words.valued += " " + name;
        }
    }
}

std::vector<const CLI::Option*> AllOptions(const CLI::App& app) {
    return app.get_options([](const CLI::Option*) { return true; });
}

// The options a subcommand accepts: its own and the application's that
// apply to it.
OptionWords WordsFor(const CLI::App& app, const CLI::App& command) {
    OptionWords words;
    AddNames(words, AllOptions(command));
    if (TakesOutputFlags(command)) AddNames(words, OptionsIn(app, kOutputGroup));
    if (CallsService(command)) AddNames(words, OptionsIn(app, kConnectionGroup));
    return words;
}

std::vector<const CLI::App*> Subcommands(const CLI::App& app) {
    // An empty filter yields every registered subcommand, whereas the overload without arguments
    // yields those parsed on the current command line.
    return app.get_subcommands(std::function<bool(const CLI::App*)>());
}

// What a subcommand's non-option arguments are: subcommand names for help,
// shells for completion, files for the others.
std::string ArgumentWords(const CLI::App& app, const std::string& command) {
    if (command == "completion") return "bash";
    if (command != "help") return {};
    std::string names;
    for (const CLI::App* subcommand : Subcommands(app)) names += " " + subcommand->get_name();
    return names;
}

}  // namespace

std::string BashCompletionScript(const CLI::App& app) {
    OptionWords global;
    AddNames(global, AllOptions(app));
    // The loop in the script steps over values: in "cfdi33 --opt v stamp", with --opt taking a
    // value, it skips v and finds stamp. It stops before the word being typed, so a half-typed
    // subcommand is still completed from words.
    std::string script =
        "# bash completion for cfdi33; made by \"cfdi33 completion bash\" from the options\n"
        "# its --help lists.\n"
        "_cfdi33() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    local global_valued=\"" +
        global.valued +
        " \"\n"
        "    local command='' i\n"
        "    # The subcommand: the first word that is neither an option nor the\n"
        "    # value of one.\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case ${COMP_WORDS[i]} in\n"
        "            -*) [[ $global_valued == *\" ${COMP_WORDS[i]} \"* ]] && ((i++)) ;;\n"
        "            *) command=${COMP_WORDS[i]}; break ;;\n"
        "        esac\n"
        "    done\n"
        "    local options='' valued=\"$global_valued\" words=''\n"
        "    case $command in\n"
        "        '') options=\"" +
        global.names + "\"; words=\"" + ArgumentWords(app, "help") + "\" ;;\n";
    for (const CLI::App* command : Subcommands(app)) {
        const OptionWords words = WordsFor(app, *command);
        // The branch replaces valued, which starts as the global list, with the names this
        // subcommand accepts.
        script += "        " + command->get_name() + ") options=\"" + words.names +
                  "\"; valued=\"" + words.valued + " \"; words=\"" +
                  ArgumentWords(app, command->get_name()) + "\" ;;\n";
    }
    // The order of these tests matters: the word after an option that takes a value is completed
    // as a file name, even when it starts with a dash or the subcommand has words of its own.
    script +=
        "    esac\n"
        "    if [[ $COMP_CWORD -gt 1 && $valued == *\" $prev \"* ]]; then\n"
        "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "    elif [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        "    elif [[ -n $words ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
        "    else\n"
        "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "    fi\n"
        "}\n"
        "complete -o filenames -o bashdefault -F _cfdi33 cfdi33\n";
    return script;
}

}  // namespace cfdi33::cli
