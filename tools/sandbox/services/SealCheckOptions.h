// The options of the seal check the stamping path runs before it stamps.
#ifndef CFDI33_TOOLS_SANDBOX_SEALCHECKOPTIONS_H
#define CFDI33_TOOLS_SANDBOX_SEALCHECKOPTIONS_H

#include <string>

// The parser's application; only the files that add options include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace cfdi33::sandbox {

struct SealCheckOptions {
    bool enabled = true;
    std::string transforms_folder;  // empty: the shipped transforms
};

void AddSealCheckOptions(CLI::App& app, SealCheckOptions& options);

}  // namespace cfdi33::sandbox

#endif
