# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Included once trovik, trovik-share and trovik-open exist, as their resources go into them.
# trovik's icon, drawn at build time from the desktop's, at the sizes
# Windows picks from (256 kept as PNG, as Windows allows from Vista on),
# with the version details, in trovik.exe; the installer shows it too.
find_program(RSVG_CONVERT_PROGRAM rsvg-convert)
find_program(ICOTOOL_PROGRAM icotool)
if(NOT RSVG_CONVERT_PROGRAM OR NOT ICOTOOL_PROGRAM)
  message(FATAL_ERROR "trovik.exe's icon is made with rsvg-convert and icotool "
                      "(Debian: librsvg2-bin, icoutils).")
endif()
set(TROVIK_ICON ${PROJECT_BINARY_DIR}/trovik.ico)
set(icon_commands)
set(icon_pngs)
foreach(size 16 24 32 48 64 256)
  list(APPEND icon_commands COMMAND ${RSVG_CONVERT_PROGRAM} -w ${size} -h ${size}
       ${PROJECT_SOURCE_DIR}/packaging/linux/trovik.svg -o icon-${size}.png)
  list(APPEND icon_pngs icon-${size}.png)
endforeach()
list(REMOVE_ITEM icon_pngs icon-256.png)
add_custom_command(OUTPUT ${TROVIK_ICON} ${icon_commands}
  COMMAND ${ICOTOOL_PROGRAM} -c -o ${TROVIK_ICON} ${icon_pngs} -r icon-256.png
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/linux/trovik.svg VERBATIM)
enable_language(RC)

# Each program says what it is under Properties > Details.
# trovik-open's is what Explorer's "Open with" lists it as.
foreach(program trovik trovik-share trovik-open)
  set(rc_program ${program})
  if(program STREQUAL trovik)
    set(rc_description "trovik: converts AVM capture dumps into pcap capture files")
  elseif(program STREQUAL trovik-share)
    set(rc_description "trovik-share: writes the copy of a capture that is safe to send")
  else()
    set(rc_description "trovik: convert into a capture file")
  endif()
  configure_file(packaging/windows/trovik.rc.in ${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/${program}.rc)
  set_source_files_properties(${PROJECT_BINARY_DIR}/${program}.rc PROPERTIES OBJECT_DEPENDS ${TROVIK_ICON})
endforeach()
