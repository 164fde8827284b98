// The sandbox's data files: comma-separated fields, '#' comment lines.
#ifndef CFDI33_TOOLS_SANDBOX_CSVLINES_H
#define CFDI33_TOOLS_SANDBOX_CSVLINES_H

#include <string>
#include <vector>

namespace cfdi33::sandbox {

// The records of the text, each split into trimmed fields; blank and comment
// lines are skipped. Throws std::runtime_error naming the file and line when
// a record has another number of fields.
std::vector<std::vector<std::string>> ReadCsvLines(const std::string& text, size_t fields,
                                                   const std::string& file_name);

}  // namespace cfdi33::sandbox

#endif
