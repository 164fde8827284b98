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

# The pkg-config file. On Windows it finds the prefix from its own place, so
# the unpacked archive can move. Elsewhere it names the prefix of the install,
# written when installing (so `cmake --install --prefix` is honoured), because
# pkg-config prints a path relative to ${pcfiledir} as it is, ../ and all.
if(WIN32)
  file(RELATIVE_PATH CFDI33_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  set(CFDI33_PC_PREFIX "\${pcfiledir}/${CFDI33_PC_TO_PREFIX}")
  configure_file(cmake/cfdi33.pc.in ${CMAKE_CURRENT_BINARY_DIR}/cfdi33.pc @ONLY)
else()
  install(CODE "
    set(CFDI33_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/cfdi33.pc.in\" \"${CMAKE_CURRENT_BINARY_DIR}/cfdi33.pc\" @ONLY)"
    COMPONENT development)
endif()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cfdi33.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

include(cmake/Packaging.cmake)
