# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The download for Windows, `cpack -G ZIP`: trovik.exe, trovik-share.exe and
# trovik-open.exe, which Explorer opens dumps with, with the README, their
# manuals as pages a browser shows, and the copyright, in one folder.
install(TARGETS trovik trovik-share trovik-open RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/trovik.html ${PROJECT_BINARY_DIR}/trovik-share.html DESTINATION .)
# The readme for Windows users, made from the parts of the README and of
# doc/windows.md written for them (packaging/windows/readme.lua says how).
find_program(PANDOC_PROGRAM pandoc)
if(NOT PANDOC_PROGRAM)
  message(FATAL_ERROR "The Windows readme is made by pandoc (Debian: pandoc).")
endif()
add_custom_command(OUTPUT README.txt
  COMMAND ${PANDOC_PROGRAM} -f gfm -t plain --columns=76 --eol=crlf
          --lua-filter=${PROJECT_SOURCE_DIR}/packaging/windows/readme.lua -M version=${PROJECT_VERSION}
          ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/doc/windows.md -o README.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/doc/windows.md
          ${PROJECT_SOURCE_DIR}/packaging/windows/readme.lua VERBATIM)
add_custom_target(windows_readme ALL DEPENDS README.txt)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
# The licence and the notices of what trovik.exe and the page hold of
# others' code, with the line ends Notepad expects; the installer's own
# add NSIS's.
function(write_windows_text output)
  set(text "")
  foreach(part ${ARGN})
    file(READ ${PROJECT_SOURCE_DIR}/${part} part_text)
    # Written when configuring: a changed part configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${part})
    if(text)
      string(APPEND text "\n\n")
    endif()
    string(APPEND text "${part_text}")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY NEWLINE_STYLE CRLF)
endfunction()
set(notices packaging/notices/windows.txt)
if(TROVIK_PAGE)
  list(APPEND notices packaging/notices/page.txt)
endif()
write_windows_text(${PROJECT_BINARY_DIR}/LICENSE.txt LICENSE)
write_windows_text(${PROJECT_BINARY_DIR}/THIRD-PARTY.txt ${notices})
write_windows_text(${PROJECT_BINARY_DIR}/installer/THIRD-PARTY.txt ${notices} packaging/notices/installer.txt)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/THIRD-PARTY.txt DESTINATION .)
# The README's first example converts it.
install(FILES examples/example.avm DESTINATION .)
# Beside the tool; the README says which of Wireshark's folders it goes in.
install(FILES wireshark/trovik.lua DESTINATION .)
if(TROVIK_PAGE)
  install(FILES ${TROVIK_PAGE} DESTINATION .)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME trovik-${PROJECT_VERSION}-win64)
# The same zip whoever builds it (zip.cmake says why).
find_program(ZIP_PROGRAM zip)
if(NOT ZIP_PROGRAM)
  message(FATAL_ERROR "The Windows zip is made by Info-ZIP's zip (Debian: zip).")
endif()
set(CPACK_TROVIK_ZIP ${ZIP_PROGRAM})
set(CPACK_TROVIK_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/windows/zip.cmake)

# The installer, `cmake --build . --target installer`: what the zip holds,
# put in place for the current user by NSIS (packaging/windows/trovik.nsi).
find_program(MAKENSIS_PROGRAM makensis)
find_program(MSGEXEC_PROGRAM msgexec)
find_program(CONVERT_PROGRAM convert)
if(MAKENSIS_PROGRAM AND TROVIK_PAGE AND NOT (MSGEXEC_PROGRAM AND CONVERT_PROGRAM))
  message(STATUS "No msgexec or convert (Debian: gettext, imagemagick): no installer, "
                 "whose languages come from po/ and whose side picture is drawn from trovik's icon")
endif()
if(MAKENSIS_PROGRAM AND TROVIK_PAGE AND MSGEXEC_PROGRAM AND CONVERT_PROGRAM)
  # The welcome and finish pages' side picture, as NSIS takes it: a plain
  # 24-bit bitmap, which carries no time stamp.
  add_custom_command(OUTPUT installer-side.bmp
    COMMAND ${RSVG_CONVERT_PROGRAM} ${PROJECT_SOURCE_DIR}/packaging/windows/side.svg -o installer-side.png
    COMMAND ${CONVERT_PROGRAM} installer-side.png -type TrueColor BMP3:installer-side.bmp
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/side.svg VERBATIM)
  # Every language of po/ besides English, as NSIS takes it.
  file(GLOB installer_translations CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
  add_custom_command(OUTPUT installer-translations.nsh
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/windows/translations.sh ${PROJECT_SOURCE_DIR}/po
            ${PROJECT_BINARY_DIR}/installer-translations.nsh
    DEPENDS ${installer_translations} ${PROJECT_SOURCE_DIR}/po/LINGUAS
            ${PROJECT_SOURCE_DIR}/packaging/windows/translations.sh VERBATIM)
  add_custom_target(installer_translations DEPENDS installer-translations.nsh installer-side.bmp)
  # strip stamps the time it runs into a Windows program's header unless
  # SOURCE_DATE_EPOCH names one; by default it is the latest changelog
  # entry's, as in Debian's own builds, so that the same sources give the
  # same installer.
  set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
  if(NOT source_date_epoch)
    execute_process(
      COMMAND dpkg-parsechangelog -l ${PROJECT_SOURCE_DIR}/packaging/changelog -STimestamp
      OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(installer_stage ${PROJECT_BINARY_DIR}/installer-stage)
  set(installer_defines -DVERSION=${PROJECT_VERSION} -DSTAGE=${installer_stage} -DICON=${TROVIK_ICON}
      -DTRANSLATIONS=${PROJECT_BINARY_DIR}/installer-translations.nsh
      -DSIDE=${PROJECT_BINARY_DIR}/installer-side.bmp
      -DUNINSTALLER=${PROJECT_BINARY_DIR}/installer-uninstall.exe)
  # Two compiles: the first makes the uninstaller alone, with version
  # details of its own, and its installer is thrown away; the second packs
  # that uninstaller. Both are run from here, as the script's own
  # !makensis would run whatever program the environment's $_ names.
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${installer_stage}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${source_date_epoch}
            ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${installer_stage} --strip
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/installer/THIRD-PARTY.txt ${installer_stage}
    COMMAND ${MAKENSIS_PROGRAM} -V2 ${installer_defines} -DEXPORT_UNINSTALLER
            -DOUTFILE=${PROJECT_BINARY_DIR}/installer-discarded.exe
            ${PROJECT_SOURCE_DIR}/packaging/windows/trovik.nsi
    COMMAND ${CMAKE_COMMAND} -E rm ${PROJECT_BINARY_DIR}/installer-discarded.exe
    COMMAND ${MAKENSIS_PROGRAM} -V2 ${installer_defines}
            -DOUTFILE=${PROJECT_BINARY_DIR}/trovik-${PROJECT_VERSION}-win64-setup.exe
            ${PROJECT_SOURCE_DIR}/packaging/windows/trovik.nsi
    DEPENDS trovik trovik-share trovik-open html_manual windows_readme installer_translations VERBATIM)
endif()
