# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix threads, for
# std::thread). CFDI33_MINGW_PREFIX is the folder the dependency script built
# the Windows libraries into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CFDI33_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CFDI33_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CFDI33_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CFDI33_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${CFDI33_MINGW_TRIPLE}-objdump)

if(NOT CFDI33_MINGW_PREFIX AND DEFINED ENV{CFDI33_MINGW_PREFIX})
  set(CFDI33_MINGW_PREFIX "$ENV{CFDI33_MINGW_PREFIX}")
endif()
# try_compile projects see the variable too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CFDI33_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${CFDI33_MINGW_TRIPLE} ${CFDI33_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must read the Windows libraries' .pc files, not the build machine's.
if(CFDI33_MINGW_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${CFDI33_MINGW_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
