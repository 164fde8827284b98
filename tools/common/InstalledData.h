// Where a program's shipped data is: installed beside it (the program in
// <prefix>/bin, the data in <prefix>/<installed>), or in the tree it was
// built from for a program run there.
#ifndef CFDI33_TOOLS_COMMON_INSTALLEDDATA_H
#define CFDI33_TOOLS_COMMON_INSTALLEDDATA_H

#include <string>

namespace cfdi33::tools {

// <program folder>/../<installed> when that folder exists, else `fallback`.
std::string InstalledDataFolder(const std::string& installed, const std::string& fallback);

}  // namespace cfdi33::tools

#endif
