# `make package`: Debian packages on Linux, a ZIP a Windows host developer ships
# from on Windows builds.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake)
endif()
