// Where the shipped transforms are: installed beside the programs under
// share/cfdi33/xslt, or in the source tree for programs run from the build.
#ifndef CFDI33_TOOLS_SEAL_TRANSFORMSFOLDER_H
#define CFDI33_TOOLS_SEAL_TRANSFORMSFOLDER_H

#include <string>

namespace cfdi33::seal {

// <program folder>/../share/cfdi33/xslt when it exists, else the source
// tree's folder.
std::string DefaultTransformsFolder();

}  // namespace cfdi33::seal

#endif
