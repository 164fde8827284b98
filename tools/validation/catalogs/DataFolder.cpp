/*
 * Asks the shared lookup for the data folder, giving it the installed path and the build tree's.
 */
#include "validation/catalogs/DataFolder.h"

#include "common/InstalledData.h"

namespace cfdi33::validation {

std::string ValidationDataFolder() {
    return tools::InstalledDataFolder(CFDI33_VALIDATION_INSTALLED_DATA,
                                      CFDI33_VALIDATION_BUILD_DATA);
}

}  // namespace cfdi33::validation
