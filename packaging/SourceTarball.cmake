# cmake -DSOURCE=<folder> -DNAME=<name> -DOUTPUT=<.tar.gz> -DCPACK_VIREL_CHANGELOG=<changelog>
#   -P SourceTarball.cmake
# The source tarball, its times the package's own (SourceDate.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake)
execute_process(
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/source-tarball.sh ${SOURCE} ${NAME} ${OUTPUT}
  COMMAND_ERROR_IS_FATAL ANY)
