# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The page: the same conversion compiled to WebAssembly and run in a Web
# Worker, bundled with the page's HTML, CSS and JavaScript into one
# self-contained convert.html that works from disk, from any web server and
# offline. Included by the top-level CMakeLists.txt under Emscripten.

# Debian's Emscripten runs its JavaScript optimizer with the system's Node.js,
# which finds the acorn parser only on Debian's module path.
if(EXISTS /usr/share/nodejs/acorn)
  set(node_path_launcher ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# Fixed memory, so a dump of any size converts in the same few MiB: the
# input slice, output chunk and copy to send's chunk buffers (4 MiB each,
# platform/browser_stream.hpp), the stack with the packet buffer, the copy's record
# buffer (32 KiB each) and the report on it, and room to spare.
set(TROVIK_WASM_MEMORY 16777216)

add_executable(trovik_worker src/programs/page/main.cpp)
target_link_libraries(trovik_worker PRIVATE trovik_core)
set_target_properties(trovik_worker PROPERTIES CXX_LINKER_LAUNCHER "${node_path_launcher}")
target_link_options(trovik_worker PRIVATE
  -sENVIRONMENT=worker -sMODULARIZE -sEXPORT_NAME=createTrovik
  -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0
  -sINITIAL_MEMORY=${TROVIK_WASM_MEMORY} -sALLOW_MEMORY_GROWTH=0 -sTOTAL_STACK=1048576
  -sEXPORTED_FUNCTIONS=_trovik_convert,_trovik_packets_found,_trovik_packets_lost,_trovik_copy_complete,_trovik_copy_held_back,_trovik_input_format -sEXPORTED_RUNTIME_METHODS=ccall
  -sASYNCIFY -sASYNCIFY_IMPORTS=trovik_host_read,trovik_host_write,trovik_host_close,trovik_host_copy_write,trovik_host_copy_close
  --js-library ${PROJECT_SOURCE_DIR}/web/host_library.js)
set_property(TARGET trovik_worker APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/host_library.js)

find_program(NODE_PROGRAM node REQUIRED)
set(page_sources
  ${PROJECT_SOURCE_DIR}/web/page.html
  ${PROJECT_SOURCE_DIR}/web/page.css
  ${PROJECT_SOURCE_DIR}/web/page.js
  ${PROJECT_SOURCE_DIR}/web/attempts.js
  ${PROJECT_SOURCE_DIR}/web/worker.js
  ${PROJECT_SOURCE_DIR}/web/po.js
  ${PROJECT_SOURCE_DIR}/po/LINGUAS
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/packaging/notices/page.txt)
file(GLOB page_translations CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
add_custom_command(OUTPUT convert.html
  COMMAND ${NODE_PROGRAM} ${PROJECT_SOURCE_DIR}/web/bundle.js ${PROJECT_SOURCE_DIR}/web
          $<TARGET_FILE:trovik_worker> ${PROJECT_BINARY_DIR}/convert.html
  DEPENDS trovik_worker ${page_sources} ${page_translations} ${PROJECT_SOURCE_DIR}/web/bundle.js VERBATIM)
add_custom_target(page ALL DEPENDS convert.html)
