file(REMOVE_RECURSE ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

run(${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${WORK_DIR} -DCFDI33_SOURCE_DIR=${SOURCE_DIR})
# Only what the host needs is built: the library and what it links.
run(${CMAKE_COMMAND} --build ${WORK_DIR} --target host -j 3)
run(${WORK_DIR}/host)
