/*
 * Catches mistyped names in the raw arguments and words the messages about them. Before the parse,
 * TopLevelMistake walks argv against the subcommands and options registered on app; a name it
 * cannot find goes to UnknownSubcommandMessage, which has ClosestName rank the candidates by
 * EditDistance. UnexpectedArgumentsMessage belongs after the parse, since it starts from what the
 * parser left over.
 */
#include "cli/help/CommandLineMistake.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>

namespace cfdi33::cli {

namespace {

// Edits between the two, a swap of neighbours counting as one: "stmap" is
// one from "stamp".
size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b, so row 0
    // and column 0 are plain lengths and an empty string needs no special case.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // For "stmap" and "stamp" at i = j = 4 the last two letters are crossed: two changes
            // would give 2, d[2][2] + 1 gives 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::vector<std::string> SubcommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    // An empty filter makes CLI11 return every registered subcommand; the overload without an
    // argument returns only those already parsed, none before the parse.
    for (const CLI::App* command : app.get_subcommands(std::function<bool(const CLI::App*)>()))
        names.push_back(command->get_name());
    return names;
}

bool IsSubcommand(const CLI::App& app, const std::string& name) {
    const auto names = SubcommandNames(app);
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string ClosestName(const std::string& typed, const std::vector<std::string>& names) {
    std::string closest;
    size_t best = 3;  // more edits than two is another word, not a slip
    for (const std::string& name : names) {
        const size_t distance = EditDistance(typed, name);
        // The second test refuses a name that shares too little with a short word: "xc" is two
        // edits from "rfc" but only two letters long. On a tie the earlier name stays.
        if (distance < best && distance < typed.size()) {
            best = distance;
            closest = name;
        }
    }
    return closest;
}

std::string UnknownSubcommandMessage(const CLI::App& app, const std::string& typed) {
    std::string message = "unknown subcommand \"" + typed + "\"";
    const std::string closest = ClosestName(typed, SubcommandNames(app));
    if (!closest.empty()) message += "; did you mean \"" + closest + "\"?";
    return message + (closest.empty() ? "; run" : " Run") + " cfdi33 help for the list";
}

std::optional<std::string> TopLevelMistake(const CLI::App& app, int argc, char** argv) {
    // The first argument that is neither an option nor an option's value
    // names the subcommand.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.empty() || argument[0] != '-') {
            if (IsSubcommand(app, argument)) return std::nullopt;
            return UnknownSubcommandMessage(app, argument);
        }
        const CLI::Option* option = app.get_option_no_throw(argument);
        // For --url=URL the lookup of the whole text finds no option, so nothing is skipped; the
        // value is in the same argument.
        if (option != nullptr && option->get_items_expected_max() > 0) ++i;  // --url URL
    }
    // Reached only when the first loop met no subcommand name, known or unknown.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::string name = argument.substr(0, argument.find('='));
        if (app.get_option_no_throw(name) == nullptr)
            return "unknown option \"" + argument + "\"; run cfdi33 help for the list";
    }
    return std::nullopt;
}

std::string UnexpectedArgumentsMessage(const CLI::App& app, int argc, char** argv) {
    // With true the leftovers of the subcommands are included.
    std::vector<std::string> left = app.remaining(true);
    std::vector<std::string> in_order;
    for (int i = 1; i < argc; ++i) {
        const auto found = std::find(left.begin(), left.end(), argv[i]);
        if (found == left.end()) continue;
        in_order.push_back(*found);
        // Each match is used up, so an argument left over once is listed once even if typed twice.
        left.erase(found);
    }
    // Leftovers that match no argv entry word for word are still reported, at the end.
    in_order.insert(in_order.end(), left.begin(), left.end());
    std::string message = in_order.size() > 1 ? "The following arguments were not expected:"
                                              : "The following argument was not expected:";
    for (const std::string& argument : in_order) message += " " + argument;
    return message;
}

}  // namespace cfdi33::cli
