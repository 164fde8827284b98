// The --out folder of the stamp command: one stamped document per input,
// under the input's file name. An output that is exactly its input plus a
// fiscal stamp counts as done, which makes an interrupted batch resumable;
// any other file under that name belongs to another document and is left
// alone.
#ifndef CFDI33_TOOLS_CLI_STAMPOUTPUTSTORE_H
#define CFDI33_TOOLS_CLI_STAMPOUTPUTSTORE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cfdi33::cli {

struct PreviousOutput {
    enum class State { None, Done, Stale };
    State state = State::None;
    std::string uuid;  // of the stamp, when Done
};

class StampOutputStore {
public:
    // Creates the folder when it is missing and removes the temporary files
    // that a killed run left there; raises CliFailure when it cannot.
    explicit StampOutputStore(std::string folder);

    std::string PathFor(const std::string& input) const;

    // What the output of input holds: nothing, input's stamped document, or
    // something else (stale).
    PreviousOutput Inspect(const std::string& input, std::string_view input_bytes) const;

    void Write(const std::string& input, const std::string& stamped) const;

private:
    std::string folder_;
};

// The first input that lies in folder itself (its output would replace it).
std::optional<std::string> FindInputInFolder(const std::vector<std::string>& inputs,
                                             const std::string& folder);

// The first file name that two inputs share (their outputs would collide).
std::optional<std::string> FindSharedFileName(const std::vector<std::string>& inputs);

}  // namespace cfdi33::cli

#endif
