/*
 * Splits a failure message at its newlines into one summary line and a list of the trimmed,
 * non-empty lines under it.
 */
#include "cli/failures/ErrorFields.h"

namespace cfdi33::cli {

namespace {

std::string Trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

void AddErrorFields(Record& record, const std::string& message) {
    const auto end = message.find('\n');
    Value::Strings details;
    // A message of one line leaves start at npos: the loop does not run and "details" is added
    // empty.
    for (auto start = end; start != std::string::npos;) {
        const auto next = message.find('\n', start + 1);
        // On the last line next is npos; substr cuts the huge count at the end of the message.
        const std::string line = Trimmed(message.substr(start + 1, next - start - 1));
        if (!line.empty()) details.push_back(line);
        start = next;
    }
    record.emplace_back("error", Trimmed(message.substr(0, end)));
    record.emplace_back("details", std::move(details));
}

}  // namespace cfdi33::cli
