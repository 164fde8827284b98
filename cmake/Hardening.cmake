# cfdi33_hardening(target): the hardening a distribution expects of the
# shipped binaries, on GCC and Clang outside Windows: checked libc calls
# (_FORTIFY_SOURCE, which needs an optimizing build) and a read-only GOT
# with every symbol bound at load (relro, now). On by default only when this
# is the top-level project; a host that adds it as a subdirectory keeps its
# own flags.
if(CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR AND NOT WIN32
   AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(CFDI33_HARDENING_DEFAULT ON)
else()
  set(CFDI33_HARDENING_DEFAULT OFF)
endif()
option(CFDI33_HARDENING "Build with _FORTIFY_SOURCE and -z relro -z now" ${CFDI33_HARDENING_DEFAULT})

function(cfdi33_hardening target)
  if(NOT CFDI33_HARDENING)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  # Flags that already choose a level win; the -U drops a level the compiler
  # predefines, which would otherwise be reported as redefined.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    set(optimizing $<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>)
    target_compile_options(${target} PRIVATE $<${optimizing}:-U_FORTIFY_SOURCE> $<${optimizing}:-D_FORTIFY_SOURCE=2>)
  endif()
  if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    target_link_options(${target} PRIVATE "LINKER:-z,relro,-z,now")
  endif()
endfunction()
