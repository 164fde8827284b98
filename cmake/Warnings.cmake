# cfdi33_warnings(target): the project's warning set in the spelling of the
# compiler in use; errors when CFDI33_WERROR. MSVC comes first because
# clang-cl reports itself as Clang but takes MSVC's options.
function(cfdi33_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- /w14265)
    set(as_errors /WX)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                             -Wnon-virtual-dtor -Wold-style-cast)
    set(as_errors -Werror)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang has no -Wshadow=local; its -Wshadow is the nearest.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                             -Wnon-virtual-dtor -Wold-style-cast)
    set(as_errors -Werror)
  else()
    message(WARNING "cfdi33: no warning set for the ${CMAKE_CXX_COMPILER_ID} compiler")
  endif()
  if(CFDI33_WERROR AND as_errors)
    target_compile_options(${target} PRIVATE ${as_errors})
  endif()
endfunction()
