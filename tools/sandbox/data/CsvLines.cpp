/*
 * Reads the line-based data files into records of trimmed fields. Commas always separate, as
 * quotes have no special meaning.
 */
#include "sandbox/data/CsvLines.h"

#include <sstream>
#include <stdexcept>

namespace cfdi33::sandbox {
namespace {

std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::vector<std::vector<std::string>> ReadCsvLines(const std::string& text, size_t fields,
                                                   const std::string& file_name) {
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Skipped lines count too, so the number in an error matches the file.
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> record;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, ',')) record.push_back(Trim(part));
        // An empty field between commas counts, but getline yields nothing after a final comma:
        // "a,,b" has three fields and "a,b," has two.
        if (record.size() != fields)
            throw std::runtime_error(file_name + ":" + std::to_string(number) + ": expected " +
                                     std::to_string(fields) + " fields");
        records.push_back(record);
    }
    return records;
}

}  // namespace cfdi33::sandbox
