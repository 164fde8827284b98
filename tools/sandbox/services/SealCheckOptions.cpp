#include "sandbox/services/SealCheckOptions.h"

#include <CLI/CLI.hpp>

namespace cfdi33::sandbox {

void AddSealCheckOptions(CLI::App& app, SealCheckOptions& options) {
    app.add_flag_callback(
        "--no-seal-check", [&options] { options.enabled = false; },
        "Stamp documents whose Sello does not match their cadena original (for tests with "
        "hand-made documents)");
    app.add_option("--xslt-dir", options.transforms_folder,
                   "Folder of the tax authority's cadena original transforms (default: the "
                   "shipped ones)")
        ->check(CLI::ExistingDirectory);
}

}  // namespace cfdi33::sandbox
