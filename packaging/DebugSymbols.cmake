# Run by cpack once the package is made: the debug symbols package beside it,
# <name>-dbgsym_<version>_<arch>.ddeb, holding the debug information ShippedFiles.cmake took
# out of the program, as Debian names and fills its own. Its fields come from the package's.
find_program(DPKG_DEB dpkg-deb REQUIRED)
set(dbgsym ${CPACK_TOPLEVEL_DIRECTORY}/dbgsym)
set(root ${dbgsym}/root)
list(GET CPACK_PACKAGE_FILES 0 deb)
foreach(field Package Version Architecture Maintainer)
  execute_process(COMMAND ${DPKG_DEB} -f ${deb} ${field} OUTPUT_VARIABLE ${field}
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(READ ${dbgsym}/build-id build_id)
file(READ ${dbgsym}/debug-file debug_file)
get_filename_component(debug_dir ${debug_file} DIRECTORY)

file(SIZE ${root}/${debug_file} size)
math(EXPR installed_kib "(${size} + 1023) / 1024")
file(MD5 ${root}/${debug_file} md5)
# Its documentation is the package's own, as in Debian's debug symbols packages.
file(MAKE_DIRECTORY ${root}/usr/share/doc ${root}/DEBIAN)
file(CREATE_LINK ${Package} ${root}/usr/share/doc/${Package}-dbgsym SYMBOLIC)
file(WRITE ${root}/DEBIAN/control "Package: ${Package}-dbgsym
Source: ${Package}
Version: ${Version}
Auto-Built-Package: debug-symbols
Architecture: ${Architecture}
Maintainer: ${Maintainer}
Installed-Size: ${installed_kib}
Depends: ${Package} (= ${Version})
Section: debug
Priority: optional
Description: debug symbols for ${Package}
Build-Ids: ${build_id}
")
file(WRITE ${root}/DEBIAN/md5sums "${md5}  ${debug_file}\n")
# The modes are set here, whatever the builder's umask.
set(folders DEBIAN usr usr/share usr/share/doc)
set(folder ${debug_dir})
while(folder MATCHES "/")
  list(APPEND folders ${folder})
  get_filename_component(folder ${folder} DIRECTORY)
endwhile()
foreach(folder IN LISTS folders ITEMS "")
  file(CHMOD ${root}/${folder} PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
file(CHMOD ${root}/${debug_file} ${root}/DEBIAN/control ${root}/DEBIAN/md5sums
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(ddeb ${CPACK_PACKAGE_DIRECTORY}/${Package}-dbgsym_${Version}_${Architecture}.ddeb)
# Its times are SOURCE_DATE_EPOCH (SourceDate.cmake), as the package's.
execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip -z9 --build ${root} ${ddeb}
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "- package: ${ddeb} generated.")
