// Whether the test runs under wine, whose Windows interfaces differ in a few
// places a test must allow for.
#ifndef CFDI33_TESTS_SUPPORT_WINEDETECTION_H
#define CFDI33_TESTS_SUPPORT_WINEDETECTION_H

#ifdef _WIN32
#include <windows.h>
#endif

namespace cfdi33::testing {

inline bool RunningUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace cfdi33::testing

#endif
