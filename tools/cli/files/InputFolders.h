// Inputs named on the command line, where a folder stands for the XML files
// in it (not those of its subfolders), in the order of their names.
#ifndef CFDI33_TOOLS_CLI_INPUTFOLDERS_H
#define CFDI33_TOOLS_CLI_INPUTFOLDERS_H

#include <string>
#include <vector>

namespace cfdi33::cli {

// Files and "-" are kept as they are; a folder gives its *.xml files (any
// case of the extension). Raises CliFailure (local error) when a folder
// cannot be listed.
std::vector<std::string> ExpandInputFolders(const std::vector<std::string>& inputs);

}  // namespace cfdi33::cli

#endif
