# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Included once trovik, trovik-share and trovik-open exist, as their resources go into them.
# The icons, drawn at build time from the desktop's, at the sizes Windows
# picks from (256 kept as PNG, as Windows allows from Vista on): trovik's
# in every program, and in the installer; a dump's, the one Explorer shows
# for .avm files, in trovik-open.exe.
find_program(RSVG_CONVERT_PROGRAM rsvg-convert)
find_program(ICOTOOL_PROGRAM icotool)
if(NOT RSVG_CONVERT_PROGRAM OR NOT ICOTOOL_PROGRAM)
  message(FATAL_ERROR "The Windows icons are made with rsvg-convert and icotool "
                      "(Debian: librsvg2-bin, icoutils).")
endif()
function(windows_icon svg ico)
  get_filename_component(name ${ico} NAME_WE)
  set(commands)
  set(pngs)
  foreach(size 16 24 32 48 64 256)
    list(APPEND commands COMMAND ${RSVG_CONVERT_PROGRAM} -w ${size} -h ${size} ${svg} -o ${name}-${size}.png)
    list(APPEND pngs ${name}-${size}.png)
  endforeach()
  list(REMOVE_ITEM pngs ${name}-256.png)
  add_custom_command(OUTPUT ${ico} ${commands}
    COMMAND ${ICOTOOL_PROGRAM} -c -o ${ico} ${pngs} -r ${name}-256.png
    DEPENDS ${svg} VERBATIM)
endfunction()
set(TROVIK_ICON ${PROJECT_BINARY_DIR}/trovik.ico)
windows_icon(${PROJECT_SOURCE_DIR}/packaging/linux/trovik.svg ${TROVIK_ICON})
set(TROVIK_DUMP_ICON ${PROJECT_BINARY_DIR}/trovik-dump.ico)
windows_icon(${PROJECT_SOURCE_DIR}/packaging/linux/application-x-avm-capture-dump.svg ${TROVIK_DUMP_ICON})
# The programs are targets of src/, and a custom command's output is made
# only for a target of the folder that adds it: this target makes the
# icons, and each program waits for it.
add_custom_target(windows_icons DEPENDS ${TROVIK_ICON} ${TROVIK_DUMP_ICON})
set(TROVIK_OPEN_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/trovik-open.manifest)
enable_language(RC)

# Each program says what it is under Properties > Details.
# trovik-open's is what Explorer's "Open with" lists it as.
# trovik-open, the one with a window, carries the dump's icon and its
# manifest too; trovik.exe and trovik-share.exe none: the console draws
# their text, and they read and write it through the wide calls alone.
foreach(program trovik trovik-share trovik-open)
  set(rc_program ${program})
  set(rc_open 0)
  if(program STREQUAL trovik)
    set(rc_description "trovik: converts AVM capture dumps into pcap capture files")
  elseif(program STREQUAL trovik-share)
    set(rc_description "trovik-share: writes the copy of a capture that is safe to send")
  else()
    set(rc_description "trovik: convert into a capture file")
    set(rc_open 1)
  endif()
  configure_file(packaging/windows/trovik.rc.in ${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/${program}.rc)
  set_source_files_properties(${PROJECT_BINARY_DIR}/${program}.rc PROPERTIES
    OBJECT_DEPENDS "${TROVIK_ICON};${TROVIK_DUMP_ICON};${TROVIK_OPEN_MANIFEST}")
  add_dependencies(${program} windows_icons)
endforeach()
