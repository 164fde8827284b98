// Where the validation data is: the generated catalog database and the
// schema folder, installed beside the programs under share/cfdi33/validation
// or in the build tree for programs run there.
#ifndef CFDI33_TOOLS_VALIDATION_DATAFOLDER_H
#define CFDI33_TOOLS_VALIDATION_DATAFOLDER_H

#include <string>

namespace cfdi33::validation {

// <program folder>/../share/cfdi33/validation when it exists, else the build
// tree's.
std::string ValidationDataFolder();

}  // namespace cfdi33::validation

#endif
