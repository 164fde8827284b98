file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The installed programs find the libraries from their own place.
if(EXISTS ${prefix}/bin/cfdi33)
  execute_process(COMMAND ${prefix}/bin/cfdi33 --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "[0-9]+\\.[0-9]+\\.[0-9]+")
    message(FATAL_ERROR "installed cfdi33 --version failed (${rc}): ${out}${err}")
  endif()
  # Serves until the SIGTERM from timeout, then exits 0 after printing its address.
  set(ENV{CFDI33_SANDBOX_TOKENS} consumer-test-token)
  execute_process(COMMAND timeout --preserve-status -s TERM 3 ${prefix}/bin/cfdi33-sandbox --listen 127.0.0.1:0
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^http://127\\.0\\.0\\.1:[0-9]+")
    message(FATAL_ERROR "installed cfdi33-sandbox did not start (${rc}): ${out}${err}")
  endif()
endif()

run(${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${WORK_DIR}/cmake-host -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-host)
run(${WORK_DIR}/cmake-host/host)

find_program(CXX_COMPILER NAMES c++ g++ REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig:${prefix}/lib/x86_64-linux-gnu/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs cfdi33 OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know cfdi33")
endif()
# The flags name the install's own folders as they are, with no ../ left in.
string(FIND "${flags}" "-I${prefix}/include" include_at)
string(FIND "${flags}" "/../" dot_dot_at)
if(include_at EQUAL -1 OR NOT dot_dot_at EQUAL -1)
  message(FATAL_ERROR "pkg-config --cflags --libs cfdi33 gives: ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX_COMPILER} -std=c++17 ${PROJECT_DIR}/host.cpp ${flags} -o ${WORK_DIR}/pkg-config-host)
set(ENV{LD_LIBRARY_PATH} ${prefix}/lib:${prefix}/lib/x86_64-linux-gnu)
run(${WORK_DIR}/pkg-config-host)
