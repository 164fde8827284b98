// Every JSON object the program writes is checked against the output schema
// of the repository (tools/cli/schema) by the python3 jsonschema checker in
// tests/cli/json, so the documented shape and the program cannot drift.
#ifndef CFDI33_TESTS_CLI_OUTPUTSCHEMA_H
#define CFDI33_TESTS_CLI_OUTPUTSCHEMA_H

#include <string>
#include <vector>

namespace cfdi33::testing {

// One line per object of json_lines (one object a line) that does not fit
// the schema, with the reason; empty when every one fits.
std::string OutputSchemaFaults(const std::string& json_lines);

// For a run of the tool with --json: the JSON lines of its output, which
// are stdout, or the lines of stderr that are objects when stdout holds the
// document (-o -). Adds a test failure for each that does not fit.
void ExpectOutputFitsSchema(const std::vector<std::string>& arguments, const std::string& out,
                            const std::string& err);

}  // namespace cfdi33::testing

#endif
