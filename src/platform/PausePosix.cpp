/*
 * Sleeps through the standard library, so the pause lasts at least the given time.
 */
#include "platform/Pause.h"

#include <chrono>
#include <thread>

namespace CFDI33::Platform {

void PauseCallingThread(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace CFDI33::Platform
