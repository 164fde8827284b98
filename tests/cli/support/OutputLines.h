// Reading the program's line-per-result output in tests.
#ifndef CFDI33_TESTS_CLI_OUTPUTLINES_H
#define CFDI33_TESTS_CLI_OUTPUTLINES_H

#include <string>
#include <vector>

namespace cfdi33::testing {

// The lines of out that contain needle.
std::vector<std::string> LinesWith(const std::string& out, const std::string& needle);

// The text value of "key":"..." in a JSON line; empty when absent.
std::string JsonString(const std::string& line, const std::string& key);

// Whether each line of out is one JSON object whose strings, numbers,
// literals and nesting are well formed.
bool EveryLineIsAJsonObject(const std::string& out);

}  // namespace cfdi33::testing

#endif
