# Install-time step of the Windows install: copies every DLL the installed
# project DLLs need, directly or through each other, into bin/ beside them,
# each with its licence, so that the bin/ folder runs on a bare Windows.
#
# Set by the install(CODE) before it (cmake/WindowsPackage.cmake):
#   CFDI33_RUNTIME_ROOTS      file names of the project DLLs in bin/
#   CFDI33_RUNTIME_DIRS       folders to take the DLLs from, in search order
#   CFDI33_SYSTEM_DLLS        regexes of the DLLs Windows provides (lower case)
#   CFDI33_PREFIX_BIN_DIR     the dependency prefix's bin/
#   CFDI33_PREFIX_LICENSES    "DLL-regex=licence-folder" pairs for its DLLs
#   CFDI33_LICENSES_DIR       the dependency prefix's licence folders
#   CFDI33_OBJDUMP, CFDI33_STRIP, CFDI33_BIN_DIR, CFDI33_DOC_DIR
# Missing DLLs and missing licences stop the install: a package without them
# would not start, or could not be shipped.

# cmake_install.cmake runs under old policies; include() scopes this setting.
cmake_policy(VERSION 3.16)

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(bin "${root}/${CFDI33_BIN_DIR}")
set(doc "${root}/${CFDI33_DOC_DIR}")

# Every DLL of the folders, by lower-case name: Windows matches DLL names
# without regard to case, this file system does not (an import of
# KERNEL32.dll or ZozOriv.dll must still find its file). The first folder
# holding a name wins, as in Windows' own search.
foreach(folder IN ITEMS "${bin}" ${CFDI33_RUNTIME_DIRS})
  file(GLOB candidates LIST_DIRECTORIES false "${folder}/*.dll" "${folder}/*.DLL")
  foreach(candidate IN LISTS candidates)
    get_filename_component(name "${candidate}" NAME)
    string(TOLOWER "${name}" lower)
    string(MAKE_C_IDENTIFIER "${lower}" key)
    if(NOT DEFINED "found_${key}")
      set("found_${key}" "${candidate}")
    endif()
  endforeach()
endforeach()

function(is_system_dll lower out)
  foreach(pattern IN LISTS CFDI33_SYSTEM_DLLS)
    if(lower MATCHES "^(${pattern})$")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# The walk over the import tables (objdump -p, "DLL Name:" lines), from the
# project DLLs through every DLL they bring in.
set(pending)
foreach(name IN LISTS CFDI33_RUNTIME_ROOTS)
  string(TOLOWER "${name}" lower)
  list(APPEND pending "${lower}")
endforeach()
set(visited)
set(resolved)
while(pending)
  list(POP_FRONT pending lower)
  if(lower IN_LIST visited)
    continue()
  endif()
  list(APPEND visited "${lower}")
  string(MAKE_C_IDENTIFIER "${lower}" key)
  if(NOT DEFINED "found_${key}")
    is_system_dll("${lower}" system)
    if(system)
      continue()
    endif()
    string(REPLACE ";" ", " folders "${CFDI33_RUNTIME_DIRS}")
    message(FATAL_ERROR "${lower} is needed but is neither in the install's bin/, "
                        "${folders} nor a Windows system DLL (CFDI33_WINDOWS_SYSTEM_DLLS)")
  endif()
  set(dll "${found_${key}}")
  list(APPEND resolved "${dll}")
  execute_process(COMMAND "${CFDI33_OBJDUMP}" -p "${dll}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CFDI33_OBJDUMP} -p ${dll} failed")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(line IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" import "${line}")
    string(STRIP "${import}" import)
    string(TOLOWER "${import}" import)
    list(APPEND pending "${import}")
  endforeach()
endwhile()

# The licence of a toolchain DLL is the copyright file of the Debian package
# that installed it.
function(toolchain_license dll out_name out_file)
  file(REAL_PATH "${dll}" real)
  foreach(candidate IN ITEMS "${real}" "${dll}")
    execute_process(COMMAND dpkg-query -S "${candidate}" OUTPUT_VARIABLE owner
                    RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(rc EQUAL 0 AND owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
      set(package "${CMAKE_MATCH_1}")
      if(EXISTS "/usr/share/doc/${package}/copyright")
        set(${out_name} "${package}" PARENT_SCOPE)
        set(${out_file} "/usr/share/doc/${package}/copyright" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "no licence found for ${dll}: no Debian package with a copyright file owns it")
endfunction()

function(prefix_license dll out_name out_file)
  get_filename_component(name "${dll}" NAME)
  foreach(pair IN LISTS CFDI33_PREFIX_LICENSES)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 pattern)
    list(GET pair 1 folder)
    if(name MATCHES "^(${pattern})$")
      set(file "${CFDI33_LICENSES_DIR}/${folder}/copyright")
      if(NOT EXISTS "${file}")
        message(FATAL_ERROR "the licence of ${name} is missing: ${file}")
      endif()
      set(${out_name} "${folder}" PARENT_SCOPE)
      set(${out_file} "${file}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${name} has no licence folder in CFDI33_PREFIX_LICENSES")
endfunction()

# Debian's copyright files name the full texts of the common licences by
# their place on a Debian system; a Windows host has no such folder, so the
# package carries the texts they name.
function(copy_common_licenses license_file)
  file(STRINGS "${license_file}" lines REGEX "/usr/share/common-licenses/")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]+" paths "${line}")
    foreach(path IN LISTS paths)
      string(REGEX REPLACE "\\.+$" "" path "${path}")
      if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${license_file} refers to ${path}, which this machine lacks")
      endif()
      get_filename_component(name "${path}" NAME)
      file(REAL_PATH "${path}" text)
      configure_file("${text}" "${doc}/licenses/common-licenses/${name}" COPYONLY)
    endforeach()
  endforeach()
endfunction()

set(listing "")
foreach(name IN LISTS CFDI33_RUNTIME_ROOTS)
  string(APPEND listing "${name}\tLICENSE\n")
endforeach()
file(REAL_PATH "${bin}" bin_real)
file(REAL_PATH "${CFDI33_PREFIX_BIN_DIR}" prefix_bin_real)
list(SORT resolved)
foreach(dll IN LISTS resolved)
  get_filename_component(name "${dll}" NAME)
  get_filename_component(folder "${dll}" DIRECTORY)
  file(REAL_PATH "${folder}" folder)
  if(folder STREQUAL bin_real)
    continue()  # a project DLL, installed already
  endif()
  if(folder STREQUAL prefix_bin_real)
    prefix_license("${dll}" license_name license_file)
  else()
    toolchain_license("${dll}" license_name license_file)
  endif()

  message(STATUS "Installing: ${bin}/${name} (needed at run time)")
  file(COPY "${dll}" DESTINATION "${bin}" FOLLOW_SYMLINK_CHAIN)
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND "${CFDI33_STRIP}" --strip-unneeded "${bin}/${name}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "stripping ${bin}/${name} failed")
    endif()
  endif()
  file(COPY "${license_file}" DESTINATION "${doc}/licenses/${license_name}")
  copy_common_licenses("${license_file}")
  string(APPEND listing "${name}\tlicenses/${license_name}/copyright\n")
endforeach()
file(WRITE "${doc}/runtime-dlls.txt" "${listing}")
