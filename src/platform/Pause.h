// Blocks the calling thread between attempts of a call.
#ifndef CFDI33_PLATFORM_PAUSE_H
#define CFDI33_PLATFORM_PAUSE_H

#include <cstdint>

namespace CFDI33::Platform {

void PauseCallingThread(uint32_t milliseconds);

}  // namespace CFDI33::Platform

#endif
