# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The Debian package, `cpack -G DEB`, and what `cmake --install` puts in
# place on Linux: the programs, their manuals, the desktop's entries and
# file type, the page and the Wireshark reader.
include(GNUInstallDirs)
install(TARGETS trovik trovik-share RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Debian wants manual pages and changelogs compressed; -n keeps the archive
# free of a timestamp, so the same sources give the same package.
function(add_gzipped output source)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
add_gzipped(trovik.1.gz ${PROJECT_SOURCE_DIR}/doc/trovik.1)
add_gzipped(trovik-share.1.gz ${PROJECT_SOURCE_DIR}/doc/trovik-share.1)
add_gzipped(changelog.gz ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(compressed_docs ALL DEPENDS trovik.1.gz trovik-share.1.gz changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/trovik.1.gz ${PROJECT_BINARY_DIR}/trovik-share.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz packaging/copyright README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README links to these and converts the example, so they travel with it.
install(FILES doc/browser.md doc/design.md doc/performance.md doc/testing.md doc/translations.md
              doc/windows.md doc/wireshark.md doc/page.png doc/wireshark.png doc/trovik.1
              doc/trovik-share.1
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)
install(FILES examples/example.avm DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The desktop's entries and the dump's type speak every language of po/,
# merged in by gettext's own msgfmt; without it they stay English.
find_program(MSGFMT_PROGRAM msgfmt)
if(NOT MSGFMT_PROGRAM)
  message(STATUS "No msgfmt (Debian: gettext): the desktop entries and the file type stay English")
endif()
file(GLOB translations CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
function(add_translated name kind)
  set(template ${PROJECT_SOURCE_DIR}/packaging/linux/${name})
  if(MSGFMT_PROGRAM)
    add_custom_command(OUTPUT ${name}
      COMMAND ${MSGFMT_PROGRAM} --${kind} --template=${template} -d ${PROJECT_SOURCE_DIR}/po
              -o ${PROJECT_BINARY_DIR}/${name}
      DEPENDS ${template} ${translations} ${PROJECT_SOURCE_DIR}/po/LINGUAS VERBATIM)
  else()
    add_custom_command(OUTPUT ${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${template} ${PROJECT_BINARY_DIR}/${name}
      DEPENDS ${template} VERBATIM)
  endif()
endfunction()
add_translated(trovik-mime.xml xml)
add_translated(trovik-wireshark.desktop desktop)
add_translated(trovik.desktop.in desktop)
add_custom_target(translated_desktop_files ALL
  DEPENDS trovik-mime.xml trovik-wireshark.desktop trovik.desktop.in)
# The launcher's dialogs speak the desktop's language through gettext, from
# a trovik.mo per language holding the launcher's texts alone, with the
# report's causes and next steps, which it looks up by their English.
find_program(MSGGREP_PROGRAM msggrep)
if(MSGFMT_PROGRAM AND MSGGREP_PROGRAM)
  file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS launcher_languages REGEX "^[^#]")
  set(launcher_catalogs)
  foreach(language ${launcher_languages})
    add_custom_command(OUTPUT locale/${language}/trovik.mo
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/locale/${language}
      COMMAND ${MSGGREP_PROGRAM} -N packaging/linux/trovik-page.in -N src/share/report_causes.cpp
              -o ${PROJECT_BINARY_DIR}/locale/${language}.po po/${language}.po
      COMMAND ${MSGFMT_PROGRAM} --check -o ${PROJECT_BINARY_DIR}/locale/${language}/trovik.mo
              ${PROJECT_BINARY_DIR}/locale/${language}.po
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DEPENDS ${PROJECT_SOURCE_DIR}/po/${language}.po VERBATIM)
    list(APPEND launcher_catalogs locale/${language}/trovik.mo)
    install(FILES ${PROJECT_BINARY_DIR}/locale/${language}/trovik.mo
            DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
  endforeach()
  add_custom_target(launcher_translations ALL DEPENDS ${launcher_catalogs})
else()
  message(STATUS "No msgfmt or msggrep (Debian: gettext): the launcher's dialogs stay English")
endif()
# The desktop knows a dump by its name and opens it in Wireshark, through
# the reader below; the page has a menu entry of its own.
install(FILES ${PROJECT_BINARY_DIR}/trovik-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME trovik.xml)
install(FILES ${PROJECT_BINARY_DIR}/trovik-wireshark.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/linux/application-x-avm-capture-dump.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
install(FILES packaging/linux/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME trovik)
if(TROVIK_PAGE)
  install(FILES ${TROVIK_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/trovik)
  # The page holds Emscripten's runtime and musl, whose notices go with it.
  install(FILES packaging/notices/page.txt DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME THIRD-PARTY)
  install(FILES packaging/linux/trovik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The entry and its launcher name the page and trovik by their installed
  # paths, known only when installing: cpack installs under its own prefix,
  # not the configured one.
  install(CODE "
    set(TROVIK_PAGE_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/trovik/convert.html\")
    set(TROVIK_LAUNCHER_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/trovik/trovik-page\")
    set(TROVIK_SHARE_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/trovik-share\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/linux/trovik-page.in\"
      \"\$ENV{DESTDIR}\${TROVIK_LAUNCHER_PATH}\" @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    configure_file(\"${PROJECT_BINARY_DIR}/trovik.desktop.in\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/trovik.desktop\" @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)")
endif()
# The reader goes where the Wireshark on this machine loads Lua plugins at
# its start, whatever the prefix: its global folder, which only Wireshark
# can name (Debian's is /usr/lib/<multiarch>/wireshark/plugins, never under
# /usr/local). A packager, or a cross build, names it instead.
set(TROVIK_WIRESHARK_PLUGIN_DIR "" CACHE PATH
    "The folder of Wireshark's global Lua plugins, where the reader is installed")
if(NOT TROVIK_WIRESHARK_PLUGIN_DIR AND NOT CMAKE_CROSSCOMPILING)
  find_program(TSHARK_PROGRAM tshark)
  if(TSHARK_PROGRAM)
    execute_process(COMMAND ${TSHARK_PROGRAM} -G folders OUTPUT_VARIABLE tshark_folders ERROR_QUIET)
    if(tshark_folders MATCHES "Global Lua Plugins:[ \t]*([^\n]+)")
      string(STRIP "${CMAKE_MATCH_1}" wireshark_plugins)
      set(TROVIK_WIRESHARK_PLUGIN_DIR "${wireshark_plugins}" CACHE PATH
          "The folder of Wireshark's global Lua plugins, where the reader is installed" FORCE)
      message(STATUS "The Wireshark reader goes where tshark loads Lua plugins: ${wireshark_plugins}")
    endif()
  endif()
endif()
if(TROVIK_WIRESHARK_PLUGIN_DIR)
  set(wireshark_plugins ${TROVIK_WIRESHARK_PLUGIN_DIR})
else()
  set(wireshark_plugins ${CMAKE_INSTALL_DATADIR}/trovik)
  message(STATUS "Where Wireshark loads Lua plugins is not known here (no tshark to ask, or a "
                 "cross build): the Wireshark reader "
                 "goes to ${CMAKE_INSTALL_DATADIR}/trovik under the prefix, to be copied by hand "
                 "(or set TROVIK_WIRESHARK_PLUGIN_DIR)")
endif()
# That folder is the system's: an install into a prefix of the user's own
# (`--prefix ~/.local`, as a user without root) puts the reader under that
# prefix instead, in lib/wireshark/plugins, which for ~/.local is the
# user's own Lua plugins folder, where Wireshark looks at its start. Only
# the install knows its prefix (`cmake --install --prefix` names it then);
# a package is built with the system's, /usr, under DESTDIR.
install(CODE "
  if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr(/local)?/*$\")
    set(trovik_reader_dir \"${wireshark_plugins}\")
    if(NOT IS_ABSOLUTE \"\${trovik_reader_dir}\")
      set(trovik_reader_dir \"\${CMAKE_INSTALL_PREFIX}/\${trovik_reader_dir}\")
    endif()
  else()
    set(trovik_reader_dir \"\${CMAKE_INSTALL_PREFIX}/lib/wireshark/plugins\")
  endif()
  file(INSTALL DESTINATION \"\${trovik_reader_dir}\" TYPE FILE FILES \"${PROJECT_SOURCE_DIR}/wireshark/trovik.lua\")")

set(CPACK_GENERATOR DEB)
# Debian asks a Maintainer of every package. trovik has no address to give,
# and an invented one would send people nowhere: the field names who makes
# it, which dpkg accepts; lintian wants an address (lintian-overrides).
set(CPACK_PACKAGE_CONTACT "the trovik developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert AVM DSL capture dumps into libpcap capture files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "trovik reads a capture dump of DSL traffic as AVM routers write it and\nwrites the same packets as a libpcap capture file that Wireshark, tshark,\ntcpdump and other network analysers open.\n.\ntrovik-share writes the copy of such a capture that is safe to send to\nothers, without the user's login and the content of their traffic, and\ntells what the capture shows of the connection.\n.\nIt also brings a file reader for Wireshark and tshark, which then open\nthe dumps directly, with the records trovik would write.")
# The Wireshark reader is of use only beside Wireshark or tshark, and trovik
# itself needs neither. The page's menu entry opens it with xdg-open, which
# a machine without a desktop needs not and would gain a desktop's worth of
# packages with. The launcher's dialogs speak the desktop's language through
# gettext-base, and English without it: recommended, so that a desktop has
# it with trovik; it is small and needs libc6 alone.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gettext-base")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tshark | wireshark, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_ENHANCES "tshark, wireshark")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
