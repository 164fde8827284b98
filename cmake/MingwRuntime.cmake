# The folders of the mingw-w64 toolchain's runtime DLLs (libstdc++, libgcc_s,
# winpthread), which every program and DLL of a mingw build needs at run time.
include_guard(GLOBAL)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE CFDI33_MINGW_LIBSTDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(CFDI33_MINGW_RUNTIME_DIR "${CFDI33_MINGW_LIBSTDCXX}" DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE CFDI33_MINGW_WINPTHREAD OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(CFDI33_MINGW_WINPTHREAD_DIR "${CFDI33_MINGW_WINPTHREAD}" DIRECTORY)
