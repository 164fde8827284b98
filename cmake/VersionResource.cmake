# cfdi33_version_resource(TARGET DESCRIPTION): on Windows, compiles a VERSIONINFO
# resource with the project's version into the DLL of TARGET. Call it after
# the target's PREFIX is set: the resource names the DLL's file.
function(cfdi33_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(CFDI33_RC_TARGET ${target})
  set(CFDI33_RC_DESCRIPTION "${description}")
  # ZozOriv.dll has an empty PREFIX, which is not the same as none set.
  get_target_property(prefix ${target} PREFIX)
  if(prefix MATCHES "-NOTFOUND$")
    set(prefix "${CMAKE_SHARED_LIBRARY_PREFIX}")
  endif()
  set(CFDI33_RC_FILE_NAME "${prefix}${target}${CMAKE_SHARED_LIBRARY_SUFFIX}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()
