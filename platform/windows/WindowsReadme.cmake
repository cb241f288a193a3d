# The Windows zip's README.txt: docs/README.txt, when there is one, with its version, commit and
# date filled in, then the Windows notes of docs/README-windows.txt.
#   cmake -DSOURCE=<source folder> -DVERSION=<version> -DOUTPUT=<README.txt> -P WindowsReadme.cmake
cmake_minimum_required(VERSION 3.16)  # @VAR@ in quoted arguments stays literal (CMP0053)
set(text "")
if(EXISTS ${SOURCE}/docs/README.txt)
  file(READ ${SOURCE}/docs/README.txt text)
  set(commit "")
  if(VERSION MATCHES "\\+git[0-9]+\\.(.+)$")
    set(commit ${CMAKE_MATCH_1})
  endif()
  execute_process(COMMAND git log -1 --format=%cs WORKING_DIRECTORY ${SOURCE}
    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT date)
    string(TIMESTAMP date "%Y-%m-%d" UTC)
  endif()
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "@COMMIT@" "${commit}" text "${text}")
  string(REPLACE "@DATE@" "${date}" text "${text}")
  string(APPEND text "\n")
endif()
file(READ ${SOURCE}/docs/README-windows.txt windows)
string(APPEND text "${windows}")
# Notepad before Windows 10 shows a file with LF alone as one line.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
