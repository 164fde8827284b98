/*
 * Checks the JSON that a run of the tool printed. ExpectOutputFitsSchema picks the stream that
 * carries JSON, tests the grammar of its lines, then passes them to OutputSchemaFaults, which runs
 * the Python checker on a temporary file. The checker is itself started with RunProgram, but its
 * first argument is not the tool, so it does not trigger another check.
 */
#include "tests/cli/support/OutputSchema.h"

#include "tests/cli/support/ChildProcess.h"
#include "tests/cli/support/OutputLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace cfdi33::testing {

namespace {

bool IsToolRunWithJson(const std::vector<std::string>& arguments) {
    return !arguments.empty() && arguments.front() == CFDI33_CLI_PROGRAM &&
           std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
}

// -o - (or --output -): the document is standard output, and stderr is the
// JSON stream.
bool WritesDocumentToStdout(const std::vector<std::string>& arguments) {
    // Comparing i + 1 with the size keeps the look at the following argument in range, also for an
    // empty list.
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if ((arguments[i] == "-o" || arguments[i] == "--output") && arguments[i + 1] == "-")
            return true;
    return false;
}

}  // namespace

std::string OutputSchemaFaults(const std::string& json_lines) {
    std::string name = (std::filesystem::temp_directory_path() / "cli-test-json-XXXXXX").string();
    // mkstemp creates the file and writes the chosen name over the X's in name.
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    // The unnamed stream closes at the end of this statement, so the data is on file before the
    // checker reads it as standard input.
    std::ofstream(name, std::ios::binary) << json_lines;
    const ProgramRun check =
        RunProgram({CFDI33_PYTHON3, CFDI33_OUTPUT_SCHEMA_CHECKER, CFDI33_OUTPUT_SCHEMA}, {}, name);
    std::remove(name.c_str());
    // A failing exit with output means faults were listed; without output the checker itself
    // broke, which must not pass as "no faults".
    if (check.exit_code != 0 && check.out.empty())
        return "the schema checker failed (" + std::to_string(check.exit_code) + "): " + check.err;
    return check.out;
}

void ExpectOutputFitsSchema(const std::vector<std::string>& arguments, const std::string& out,
                            const std::string& err) {
    if (!IsToolRunWithJson(arguments)) return;
    const std::string& lines = WritesDocumentToStdout(arguments) ? err : out;
    if (lines.empty()) return;
    // In JSON mode the JSON stream holds nothing but JSON, one object a line.
    EXPECT_TRUE(EveryLineIsAJsonObject(lines)) << "a line of the JSON stream is not JSON:\n"
                                               << lines;
    const std::string faults = OutputSchemaFaults(lines);
    EXPECT_EQ(faults, "") << "the JSON output does not fit the schema";
}

}  // namespace cfdi33::testing
