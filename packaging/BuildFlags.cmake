# Debian's hardening flags (stack protector, fortified functions, format checks, read-only
# relocations, and all of them resolved at start so that the whole table is read-only: bindnow)
# for everything the build compiles and links, so that what the tests run is what the package
# ships. The build type keeps choosing optimisation; debug information is always there, so that
# every build type's program has its debug symbols package. A packager's own
# DEB_BUILD_MAINT_OPTIONS come after these, and DEB_BUILD_OPTIONS=noopt makes every build -O0.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(virel_debian_flags variable flag)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_${flag}_STRIP=-O2" "DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow $ENV{DEB_BUILD_MAINT_OPTIONS}"
      -- ${DPKG_BUILDFLAGS} --get ${flag}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY
  )
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${variable} ${flags} PARENT_SCOPE)
endfunction()

virel_debian_flags(debian_cxxflags CXXFLAGS)
virel_debian_flags(debian_cppflags CPPFLAGS)
virel_debian_flags(debian_ldflags LDFLAGS)
add_compile_options(${debian_cxxflags})
# Fortified functions need an optimised build; a debug build would only warn in every file.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${debian_cppflags}>")
add_link_options(${debian_ldflags})
# No folder of the build in what it makes (debug information, and with it the build id), so that
# two builds of one source in different folders give the same program: dpkg-buildflags maps the
# source folder to "."; this maps a build folder kept elsewhere.
add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
