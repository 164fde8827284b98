#include "sandbox/server/FreeMemory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace cfdi33::sandbox {

void ReturnFreeMemory() {
#ifdef __GLIBC__
    // glibc keeps freed memory of its arenas for the next allocation.
    malloc_trim(0);
#endif
}

}  // namespace cfdi33::sandbox
