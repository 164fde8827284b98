/*
 * Picks the default transforms folder by passing the installed and source locations, fixed at
 * build time, to InstalledDataFolder.
 */
#include "seal/transforms/TransformsFolder.h"

#include "common/InstalledData.h"

namespace cfdi33::seal {

std::string DefaultTransformsFolder() {
    return tools::InstalledDataFolder(CFDI33_SEAL_INSTALLED_TRANSFORMS,
                                      CFDI33_SEAL_SOURCE_TRANSFORMS);
}

}  // namespace cfdi33::seal
