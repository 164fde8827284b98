# Debian packages of the three install components.
set(CFDI33_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cfdi33)
set(CPACK_PACKAGE_VENDOR "cfdi33 developers")
set(CPACK_PACKAGE_CONTACT "cfdi33 packaging team <packaging@cfdi33.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Staged through DESTDIR, so the install runs with the prefix the files will
# have (/usr), which the pkg-config file names.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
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

# Descriptions: the first line is the synopsis; CPack indents the lines after
# it by one space itself, so they are written without one (a second space
# would make them verbatim text).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcfdi33-1)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "CFDI client library: stamping, cancellation, queries and signing
libcfdi33 is a client of the CFDI stamping service over HTTPS and JSON: it
stamps CFDI 3.3, CFDI 4.0 and Retenciones documents, sends signed
cancellations and the receiver's answers, and queries the service's
resources. libZozOriv, its signing module, signs cancellation documents.
This package holds the two shared libraries.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcfdi33-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "CFDI client library: development files
libcfdi33 is a client of the CFDI stamping service: stamping, cancellation,
queries and signing of CFDI documents. This package holds what a program is
built against: the header <CFDI33/CFDI33.h>, the linker names of the shared
libraries, the CMake package (find_package(cfdi33)) and the pkg-config file.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME cfdi33-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "CFDI command-line tool and local sandbox service
cfdi33 stamps, cancels, queries, seals and verifies CFDI documents through
libcfdi33; cfdi33-sandbox is a local stand-in for the stamping service, for
development and tests. The tax authority's cadena original transforms, and
the schemas, catalogs and error matrices that validation checks documents
against, are included.")

# The runtime package needs no maintainer scripts: a trigger runs ldconfig
# once dpkg is done. CPack writes a postinst and a postrm calling ldconfig for
# libraries under /usr/lib unless the extra control files name scripts of
# those names; the two named here do not exist, so none is added.
set(CFDI33_RUNTIME_CONTROL ${PROJECT_BINARY_DIR}/debian/libcfdi33-1)
configure_file(${CFDI33_DEBIAN_DIR}/libcfdi33-1.triggers ${CFDI33_RUNTIME_CONTROL}/triggers COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${CFDI33_RUNTIME_CONTROL}/triggers ${CFDI33_RUNTIME_CONTROL}/postinst ${CFDI33_RUNTIME_CONTROL}/postrm)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The changelog names the release the packages are built from.
file(STRINGS ${CFDI33_DEBIAN_DIR}/changelog CFDI33_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT CFDI33_CHANGELOG_TOP MATCHES "^cfdi33 \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: the latest entry is not for version ${PROJECT_VERSION}: "
                      "add one for it")
endif()
find_program(CFDI33_GZIP gzip)
if(NOT CFDI33_GZIP)
  message(FATAL_ERROR "cfdi33: the Debian changelog needs gzip")
endif()
set(CFDI33_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog)
# -n keeps the name and time out of the archive, so each build gives the same bytes.
add_custom_command(OUTPUT ${CFDI33_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CFDI33_DEBIAN_DIR}/changelog ${CFDI33_CHANGELOG}
  COMMAND ${CFDI33_GZIP} -9nf ${CFDI33_CHANGELOG}
  DEPENDS ${CFDI33_DEBIAN_DIR}/changelog
  VERBATIM)
add_custom_target(cfdi33_debian_changelog ALL DEPENDS ${CFDI33_CHANGELOG}.gz)

# Every package has the copyright and the changelog in its documentation
# folder, and its lintian overrides where lintian looks for them.
foreach(pair runtime:libcfdi33-1 development:libcfdi33-dev tools:cfdi33-tools)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${CFDI33_DEBIAN_DIR}/copyright ${CFDI33_CHANGELOG}.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  if(EXISTS ${CFDI33_DEBIAN_DIR}/${package}.lintian-overrides)
    install(FILES ${CFDI33_DEBIAN_DIR}/${package}.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
            COMPONENT ${component})
  endif()
endforeach()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libcfdi33-dev COMPONENT development)

include(CPack)
