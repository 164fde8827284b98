/*
 * Hands the wait to the system's Sleep, which counts in milliseconds.
 */
#include "platform/Pause.h"

#include <windows.h>

namespace CFDI33::Platform {

void PauseCallingThread(uint32_t milliseconds) { ::Sleep(milliseconds); }

}  // namespace CFDI33::Platform
