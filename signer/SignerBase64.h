#ifndef ZOZORIV_SIGNERBASE64_H
#define ZOZORIV_SIGNERBASE64_H

#include <cstddef>
#include <string>

namespace ZozOriv {

// Standard base64 on one line: the tax authority's documents carry no breaks.
// The signing module is a DLL of its own that links nothing of the tools, so
// it keeps this encoder rather than the tools' codec.
std::string Base64Encode(const unsigned char* data, std::size_t size);

}  // namespace ZozOriv

#endif
