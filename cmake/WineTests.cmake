# Tests of a Windows cross-build run under wine: CMake and CTest start every
# Windows program through wine-run.sh, which uses a wine prefix of this build
# folder (a bare wine would create one in the home folder).
find_program(CFDI33_WINE wine REQUIRED)
set(CFDI33_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")

include(${CMAKE_CURRENT_LIST_DIR}/MingwRuntime.cmake)

set(CFDI33_WINEPATH "${CFDI33_MINGW_RUNTIME_DIR};${CFDI33_MINGW_WINPTHREAD_DIR}")
if(CFDI33_MINGW_PREFIX)
  string(APPEND CFDI33_WINEPATH ";${CFDI33_MINGW_PREFIX}/bin")
endif()
string(APPEND CFDI33_WINEPATH ";${PROJECT_BINARY_DIR}/src;${PROJECT_BINARY_DIR}/signer")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
               GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
# The test lists are read when CTest runs, inside the warmed-up wine server of
# scripts/test-windows.sh, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
