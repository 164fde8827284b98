// The --out folder of the stamp command. An output that is exactly its input
// plus a fiscal stamp counts as done, which makes an interrupted batch
// resumable; any other file under that name belongs to another document and
// is left alone. "-" is standard output, for one document, with nothing to
// resume.
#ifndef CFDI33_TOOLS_CLI_STAMPOUTPUTSTORE_H
#define CFDI33_TOOLS_CLI_STAMPOUTPUTSTORE_H

#include "cli/files/OutputFolder.h"

#include <optional>
#include <string>
#include <string_view>

namespace cfdi33::cli {

struct PreviousOutput {
    enum class State { None, Done, Stale };
    State state = State::None;
    std::string uuid;  // of the stamp, when Done
};

class StampOutputStore {
public:
    // Raises CliFailure when the folder cannot be used (OutputFolder).
    explicit StampOutputStore(const std::string& folder);

    std::string PathFor(const std::string& input) const {
        return folder_ ? folder_->PathFor(input) : "-";
    }

    // What the output of input holds: nothing, input's stamped document, or
    // something else (stale).
    PreviousOutput Inspect(const std::string& input, std::string_view input_bytes) const;

    void Write(const std::string& input, const std::string& stamped) const;

    // The folder's lock given up, for a run that ends without unwinding.
    void ReleaseLock() {
        if (folder_) folder_->ReleaseLock();
    }

private:
    std::optional<OutputFolder> folder_;  // none: standard output
};

}  // namespace cfdi33::cli

#endif
