# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# Makes a manual a page a browser shows, in the trovik page's style, from
# its manual page alone (MANUAL names it, trovik where not given):
#
#   cmake -DMANDOC=mandoc -DSOURCE_DIR=. -DMANUAL=trovik-share -DOUTPUT=trovik-share.html -P manual_page.cmake
if(NOT MANUAL)
  set(MANUAL trovik)
endif()
execute_process(COMMAND ${MANDOC} -T html -O fragment ${SOURCE_DIR}/doc/${MANUAL}.1
  OUTPUT_VARIABLE manual COMMAND_ERROR_IS_FATAL ANY)
# mandoc makes every heading and tagged term a link to itself, which reads
# as a list of links; the manual has no other links, so all of them go and
# their text stays.
string(REGEX REPLACE "<a class=\"permalink\" href=\"[^\"]*\">" "" manual "${manual}")
string(REPLACE "</a>" "" manual "${manual}")
file(READ ${SOURCE_DIR}/web/page.css page_style)
file(READ ${SOURCE_DIR}/web/manual.css manual_style)
file(READ ${SOURCE_DIR}/web/manual.html page)
string(REPLACE "{{style}}" "${page_style}\n${manual_style}" page "${page}")
string(REPLACE "{{manual}}" "${manual}" page "${page}")
# The template's title names trovik's manual; each page names its own.
string(REGEX REPLACE "<title>[^<]*</title>" "<title>${MANUAL} manual</title>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
