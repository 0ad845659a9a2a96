# Read by cpack before it packs: every time in the package's ar, tar and gzip headers is the
# source's own date, the last changelog entry's, so that two builds of one source, from a git
# checkout or an unpacked archive alike, give the same bytes. A SOURCE_DATE_EPOCH given by the
# caller wins.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND dpkg-parsechangelog -l "${CPACK_VIREL_CHANGELOG}" -S Timestamp
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
