/*
 * Builds the argument list of a seal run from fixture paths, with the caller's arguments placed
 * last.
 */
#include "tests/cli/support/SealArguments.h"

#include "tests/support/Fixtures.h"

namespace cfdi33::testing {

std::vector<std::string> SealArguments(const std::vector<std::string>& more) {
    const std::string csd = FixturePath("csd/EKU9003173C9_30001000000500003416");
    // The list begins at the subcommand and holds no program path.
    std::vector<std::string> arguments{
        "seal",  "--no-validate", "--cert",          csd + ".cer",
        "--key", csd + ".key",    "--password-file", FixturePath("csd/password.txt")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

}  // namespace cfdi33::testing
