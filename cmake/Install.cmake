include(CMakePackageConfigHelpers)

install(TARGETS cfdi33 ZozOriv EXPORT cfdi33Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/CFDI33 DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT cfdi33Targets NAMESPACE cfdi33::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/cfdi33)

configure_package_config_file(cmake/cfdi33Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/cfdi33Config.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/cfdi33)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/cfdi33ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cfdi33Config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/cfdi33ConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/cfdi33)

# The pkg-config file finds the prefix from its own place, so the tree can move.
file(RELATIVE_PATH CFDI33_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/cfdi33.pc.in ${CMAKE_CURRENT_BINARY_DIR}/cfdi33.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cfdi33.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
