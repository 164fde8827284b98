# Debian packages of the three install components.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cfdi33)
set(CPACK_PACKAGE_VENDOR "cfdi33 developers")
set(CPACK_PACKAGE_CONTACT "cfdi33 developers <cfdi33@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_COMPONENTS_ALL runtime development tools)

set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps computes the shared-library dependencies; the packages of one
# build depend on each other at exactly this version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR}/src ${PROJECT_BINARY_DIR}/signer)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcfdi33-1)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "CFDI client library: stamping, cancellation, queries and signing\n libcfdi33 and its signing module libZozOriv.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcfdi33-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "CFDI client library: development files\n The header <CFDI33/CFDI33.h>, the CMake package and the pkg-config file.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME cfdi33-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "CFDI command-line tool and local sandbox service\n cfdi33 stamps, cancels, queries and signs through libcfdi33; cfdi33-sandbox\n is a local stand-in for the stamping service, for development and tests.")

include(CPack)
