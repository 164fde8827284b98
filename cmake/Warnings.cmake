# cfdi33_warnings(target): the project's warning set, errors when CFDI33_WERROR.
function(cfdi33_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                           -Wnon-virtual-dtor -Wold-style-cast)
  if(CFDI33_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
