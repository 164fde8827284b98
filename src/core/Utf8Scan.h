// A quick well-formedness check of UTF-8 for the long texts of a call (the
// document, the seals of a fiscal stamp): ASCII runs are skipped a block of bytes
// at a time and only the bytes between them get the full check.
#ifndef CFDI33_CORE_UTF8SCAN_H
#define CFDI33_CORE_UTF8SCAN_H

#include <cstddef>

namespace CFDI33::Internal {

// Same answer as Platform::IsValidUtf8.
bool IsWellFormedUtf8(const char* data, std::size_t size);

}  // namespace CFDI33::Internal

#endif
