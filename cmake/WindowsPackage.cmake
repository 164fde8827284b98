# The Windows package: one ZIP a host developer unpacks and ships from. bin/
# holds the two DLLs and every DLL they need at run time (the dependency
# prefix's and the mingw-w64 runtime's), lib/ the import libraries and the
# CMake and pkg-config files, include/ the header, share/doc/cfdi33 the
# README for hosts and the licence of every DLL in bin/.
set(CFDI33_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/cfdi33)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CFDI33_DOC_DIR} COMPONENT runtime)
configure_file(${CMAKE_CURRENT_LIST_DIR}/WindowsPackageReadme.txt.in
               ${PROJECT_BINARY_DIR}/README-windows.txt @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/README-windows.txt DESTINATION ${CFDI33_DOC_DIR}
        RENAME README.txt COMPONENT runtime)

if(MINGW)
  include(${CMAKE_CURRENT_LIST_DIR}/MingwRuntime.cmake)
  set(CFDI33_MINGW_LICENSES_DIR "${CFDI33_MINGW_PREFIX}/share/licenses" CACHE PATH
      "Licence folders of the dependency prefix's sources, one <source>/copyright each")
  # The DLLs every Windows has; any other DLL must be found in the folders.
  set(CFDI33_WINDOWS_SYSTEM_DLLS
      "api-ms-win-.*" "ext-ms-win-.*"
      advapi32.dll bcrypt.dll crypt32.dll gdi32.dll kernel32.dll msvcrt.dll ncrypt.dll
      ntdll.dll ole32.dll oleaut32.dll rpcrt4.dll secur32.dll shell32.dll shlwapi.dll
      ucrtbase.dll user32.dll userenv.dll version.dll winhttp.dll ws2_32.dll)
  # Which source's licence covers which DLL of the dependency prefix.
  set(CFDI33_PREFIX_LICENSES
      "libcrypto-.*\\.dll=openssl" "libssl-.*\\.dll=openssl"
      "libpugixml.*\\.dll=pugixml" "libxml2-.*\\.dll=libxml2"
      "libxmlsec1.*\\.dll=xmlsec1" "libcpprest.*\\.dll=cpprest")

  find_program(CFDI33_MINGW_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump REQUIRED)
  set(roots "$<TARGET_FILE_NAME:cfdi33>" "$<TARGET_FILE_NAME:ZozOriv>")
  set(dirs "${CFDI33_MINGW_PREFIX}/bin" "${CFDI33_MINGW_RUNTIME_DIR}"
           "${CFDI33_MINGW_WINPTHREAD_DIR}")
  install(CODE "
    set(CFDI33_RUNTIME_ROOTS [==[${roots}]==])
    set(CFDI33_RUNTIME_DIRS [==[${dirs}]==])
    set(CFDI33_SYSTEM_DLLS [==[${CFDI33_WINDOWS_SYSTEM_DLLS}]==])
    set(CFDI33_PREFIX_BIN_DIR [==[${CFDI33_MINGW_PREFIX}/bin]==])
    set(CFDI33_PREFIX_LICENSES [==[${CFDI33_PREFIX_LICENSES}]==])
    set(CFDI33_LICENSES_DIR [==[${CFDI33_MINGW_LICENSES_DIR}]==])
    set(CFDI33_OBJDUMP [==[${CFDI33_MINGW_OBJDUMP}]==])
    set(CFDI33_STRIP [==[${CMAKE_STRIP}]==])
    set(CFDI33_BIN_DIR [==[${CMAKE_INSTALL_BINDIR}]==])
    set(CFDI33_DOC_DIR [==[${CFDI33_DOC_DIR}]==])
    include([==[${CMAKE_CURRENT_LIST_DIR}/InstallRuntimeDlls.cmake]==])
    " COMPONENT runtime)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME cfdi33)
set(CPACK_PACKAGE_VENDOR "cfdi33 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME cfdi33-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
