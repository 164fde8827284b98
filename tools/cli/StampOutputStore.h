// The --out folder of the stamp command: one stamped document per input,
// under the input's file name. A name that already holds a stamped document
// counts as done, which makes an interrupted batch resumable.
#ifndef CFDI33_CLI_STAMPOUTPUTSTORE_H
#define CFDI33_CLI_STAMPOUTPUTSTORE_H

#include <optional>
#include <string>
#include <vector>

namespace cfdi33cli {

class StampOutputStore {
public:
    // Creates the folder when it is missing; raises CliFailure when it cannot.
    explicit StampOutputStore(std::string folder);

    std::string PathFor(const std::string& input) const;

    // The stamp's UUID when the output of input exists and is stamped.
    std::optional<std::string> StampedUuid(const std::string& input) const;

    void Write(const std::string& input, const std::string& stamped) const;

private:
    std::string folder_;
};

// The first file name that two inputs share (their outputs would collide).
std::optional<std::string> FindSharedFileName(const std::vector<std::string>& inputs);

}  // namespace cfdi33cli

#endif
