# Run by cpack on the staged files before it packs them, as Debian's own packages are made.
# Every folder 0755 and every file 0644, a program 0755, whatever the builder's umask: the
# install gives files their modes but makes folders through it, and a player who is not root
# must read the cues and the administrator's settings.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_INSTALL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)

# The program's debug information moves into a file named by its build id, for the debug symbols
# package (DebugSymbols.cmake); the program keeps the build id and a link to that file, and loses
# its symbol table and the compiler's identification (.comment), which only make it larger.
find_program(OBJCOPY objcopy REQUIRED)
find_program(READELF readelf REQUIRED)
set(program ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VIREL_PROGRAM})
set(dbgsym ${CPACK_TOPLEVEL_DIRECTORY}/dbgsym)

execute_process(COMMAND ${READELF} -n ${program} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "${program} has no build id")
endif()
set(debug_dir usr/lib/debug/.build-id/${CMAKE_MATCH_1})
set(debug_file ${debug_dir}/${CMAKE_MATCH_2}.debug)
file(REMOVE_RECURSE ${dbgsym})
file(MAKE_DIRECTORY ${dbgsym}/root/${debug_dir})
file(WRITE ${dbgsym}/build-id "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
file(WRITE ${dbgsym}/debug-file "${debug_file}")

execute_process(COMMAND ${OBJCOPY} --only-keep-debug --compress-debug-sections ${program} ${dbgsym}/root/${debug_file}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OBJCOPY} --strip-all --remove-section=.comment --add-gnu-debuglink=${dbgsym}/root/${debug_file} ${program}
  COMMAND_ERROR_IS_FATAL ANY)
