# Sources are found, not listed: every .cpp under a target's folder is the
# target's, found again at each build (CONFIGURE_DEPENDS). One concept per
# file means files come and go often; a glob takes them without a CMake edit,
# and engineers adding files side by side never meet in a hand-kept list.
# A folder that builds more than one target gives each its own room, or
# names by EXCLUDE what belongs to another.
#
# cfdi33_glob_sources(<var> [FOLDER dir] [MATCHING regex] [EXCLUDE regex...])
# Every .cpp under FOLDER (the current source folder by default), as full
# paths in a stable order. Paths are matched relative to FOLDER: with
# MATCHING only those that match it are kept; those that match one of the
# EXCLUDE expressions are left out.
function(cfdi33_glob_sources var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER;MATCHING" "EXCLUDE")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cfdi33_glob_sources(${var}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_FOLDER)
    set(arg_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${arg_FOLDER} ${arg_FOLDER}/*.cpp)
  if(arg_MATCHING)
    list(FILTER sources INCLUDE REGEX "${arg_MATCHING}")
  endif()
  foreach(expression IN LISTS arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${expression}")
  endforeach()
  list(SORT sources)
  list(TRANSFORM sources PREPEND ${arg_FOLDER}/)
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
