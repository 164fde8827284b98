// Writes results: readable "key: value" lines by default (without the kind,
// and a null value has no line), one JSON object per line with --json. Safe
// to share between batch workers.
#ifndef CFDI33_TOOLS_CLI_RECORDPRINTER_H
#define CFDI33_TOOLS_CLI_RECORDPRINTER_H

#include "cli/output/Record.h"

#include <mutex>
#include <ostream>
#include <string>

namespace cfdi33::cli {

std::string ToJson(const Record& record);
std::string ToText(const Record& record);
std::string FormatNumber(double value);

class RecordPrinter {
public:
    RecordPrinter(bool json, std::ostream& out) : json_(json), out_(out) {}

    bool Json() const { return json_; }
    // Whether the records go to stream.
    bool WritesTo(const std::ostream& stream) const { return &out_ == &stream; }

    // Text mode prints text when it is given, else the record's text form.
    void Print(const Record& record, const std::string& text = std::string());

private:
    bool json_;
    std::ostream& out_;
    std::mutex mutex_;
};

}  // namespace cfdi33::cli

#endif
