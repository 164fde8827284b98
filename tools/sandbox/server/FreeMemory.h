// Hands memory the allocator keeps for later back to the system, after an
// exchange large enough to leave buffers worth returning.
#ifndef CFDI33_TOOLS_SANDBOX_FREEMEMORY_H
#define CFDI33_TOOLS_SANDBOX_FREEMEMORY_H

namespace cfdi33::sandbox {

void ReturnFreeMemory();

}  // namespace cfdi33::sandbox

#endif
