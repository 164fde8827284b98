include(CMakePackageConfigHelpers)

# Three components, one Debian package each: the shared objects (runtime), what a
# host is built with (development) and the programs (tools).
install(TARGETS cfdi33 ZozOriv EXPORT cfdi33Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/CFDI33 DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT cfdi33Targets NAMESPACE cfdi33::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/cfdi33 COMPONENT development)

configure_package_config_file(cmake/cfdi33Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/cfdi33Config.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/cfdi33)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/cfdi33ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cfdi33Config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/cfdi33ConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/cfdi33 COMPONENT development)

# The pkg-config file finds the prefix from its own place, so the tree can move.
file(RELATIVE_PATH CFDI33_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/cfdi33.pc.in ${CMAKE_CURRENT_BINARY_DIR}/cfdi33.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cfdi33.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

include(cmake/Packaging.cmake)
