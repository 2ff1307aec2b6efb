# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Run by `cpack -G ZIP` once it has made the Windows zip: makes it again
# from the same files, with Debian's Info-ZIP. CPack's own zip records the
# builder's user and group ids in every entry (CMake before 4.3 cannot
# leave them out), so two people building one commit got other bytes. Here
# `zip -X` records no ids and no extra times, the entries come in one
# order, and each carries the same time: SOURCE_DATE_EPOCH where the build
# names one, else the latest changelog entry's, as for the installer.
# CPack stages the files in a folder named as the zip's top folder, and
# makes the zip beside it, then copies it to where it was asked for.
get_filename_component(stage "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
get_filename_component(folder "${CPACK_TEMPORARY_DIRECTORY}" NAME)
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch)
  execute_process(COMMAND dpkg-parsechangelog -l ${CPACK_TROVIK_CHANGELOG} -STimestamp
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME_WLE)
  if(NOT name STREQUAL folder)
    message(FATAL_ERROR "${package} is not the zip of ${CPACK_TEMPORARY_DIRECTORY}")
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/${folder}/*")
  list(SORT files)
  file(REMOVE "${package}")
  execute_process(COMMAND touch -d @${epoch} ${files} WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
  # A zip's times are the local time of no zone: UTC's, whoever builds.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${CPACK_TROVIK_ZIP} -X -D -q -9 "${package}" ${files}
    WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
