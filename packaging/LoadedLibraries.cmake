# The libraries the program loads at run time rather than links (SDL2, ALSA and PulseAudio's client
# library for the sound, SQLCipher for the scores): each by the file name the dynamic loader knows
# it by (its SONAME), read from the very library pkg-config found for the build, so that the
# program loads what it was compiled against on every release, whatever that release numbers it.
#   virel_loaded_library(<prefix>)  after pkg_check_modules(<prefix> ...), sets <prefix>_SONAME
# The package's Depends on them come from a module linked against them (packaging/CMakeLists.txt).
function(virel_loaded_library prefix)
  set(found "")
  foreach(candidate IN LISTS ${prefix}_LINK_LIBRARIES)
    if(candidate MATCHES "\\.so$")
      set(found "${candidate}")
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "pkg-config names no shared library for ${prefix}: ${${prefix}_LINK_LIBRARIES}")
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${found}" OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed OR NOT headers MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "${found} has no SONAME that ${CMAKE_OBJDUMP} can read")
  endif()
  set(soname "${CMAKE_MATCH_1}")
  set(${prefix}_SONAME "${soname}" PARENT_SCOPE)
endfunction()
