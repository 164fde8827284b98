# cfdi33_man_page(target summary): the program's section-1 man page, made by
# help2man from the program's own --help and --version each time the program
# is built, so the page never says something the program does not; installed
# gzip'd (as Debian wants) under share/man/man1 with the program.
# Linux builds only: the program must run on the build machine.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  find_program(CFDI33_HELP2MAN help2man)
  find_program(CFDI33_GZIP gzip)
  if(NOT CFDI33_HELP2MAN OR NOT CFDI33_GZIP)
    message(FATAL_ERROR "cfdi33: the programs' man pages need help2man and gzip "
                        "(scripts/install-deps.sh installs them)")
  endif()
endif()

function(cfdi33_man_page target summary)
  if(WIN32 OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  # --no-info: there is no Texinfo manual to point to. gzip -n keeps the
  # name and time out of the file, so rebuilding gives the same bytes.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CFDI33_HELP2MAN} --no-info --name=${summary} --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${CFDI33_GZIP} -9nf ${page}
    DEPENDS ${target}
    COMMENT "Man page of ${name}"
    VERBATIM)
  add_custom_target(${target}-man-page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endfunction()
