# The Windows build: the desktop program cross-compiled with MinGW-w64 against the static
# libraries of scripts/build-windows-deps (`make windows`, see the README):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=scripts/mingw-w64-x86_64.cmake \
#     -DZORVEX_WINDOWS_DEPS=<prefix> -DZORVEX_NATIVE_DATA=<native build>/bin/Data
# The data generators stay native: the build copies a native build's Data/.

set(ZORVEX_NATIVE_DATA "" CACHE PATH "Data/ of a native build, copied beside zorvex.exe")
if(NOT IS_DIRECTORY "${ZORVEX_NATIVE_DATA}")
  message(FATAL_ERROR "ZORVEX_NATIVE_DATA must name the Data folder of a native build (make build).")
endif()

# stb_image_write is header-only: only Debian's stb folder is made visible, not the host's headers.
set(ZORVEX_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${ZORVEX_STB_INCLUDE})
file(CREATE_LINK /usr/include/stb ${ZORVEX_STB_INCLUDE}/stb SYMBOLIC)

# The Circle's parallel row loop runs on oneTBB when the prefix has it, else as a plain loop.
find_package(TBB QUIET)
if(TBB_FOUND)
  set(ZORVEX_TBB TBB::tbb)
else()
  add_library(serial_tbb INTERFACE)
  target_include_directories(serial_tbb SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/platform/web/serial)
  set(ZORVEX_TBB serial_tbb)
endif()

# The wide command line and the fonts folder (shell32, ole32), the peak working set (psapi).
set(ZORVEX_SYSTEM_LIBRARIES shell32 ole32 psapi)

enable_language(RC)
find_program(ZORVEX_NODE node REQUIRED)

# zorvex.exe opens no console window of its own (it attaches to the one it was started from),
# carries no debugging symbols, and its Data/ is the native build's. Its resources: the icon
# (drawn by make-icon.mjs), the version --version prints and the manifest.
function(zorvex_windows_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE -s)
  add_custom_target(windows_data ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZORVEX_NATIVE_DATA} ${ZORVEX_DATA_DIR}
    COMMENT "Copying the native build's Data/")
  add_dependencies(${target} windows_data)

  set(here ${CMAKE_SOURCE_DIR}/platform/windows)
  set(ZORVEX_ICON ${CMAKE_BINARY_DIR}/zorvex.ico)
  set(ZORVEX_MANIFEST ${CMAKE_BINARY_DIR}/zorvex.manifest)
  add_custom_command(OUTPUT ${ZORVEX_ICON}
    COMMAND ${ZORVEX_NODE} ${here}/make-icon.mjs ${ZORVEX_ICON}
    DEPENDS ${here}/make-icon.mjs
    COMMENT "Drawing zorvex.ico")
  add_custom_target(zorvex_icon DEPENDS ${ZORVEX_ICON})  # drawn once for both programs
  configure_file(${here}/zorvex.manifest.in ${ZORVEX_MANIFEST} @ONLY)
  # zorvex_resources(<target> <file name> <description>)
  function(zorvex_resources target ZORVEX_FILE_NAME ZORVEX_FILE_DESCRIPTION)
    set(rc ${CMAKE_BINARY_DIR}/${ZORVEX_FILE_NAME}.rc)
    configure_file(${here}/zorvex.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZORVEX_ICON};${ZORVEX_MANIFEST}")
    add_dependencies(${target} zorvex_icon)
  endfunction()
  zorvex_resources(${target} zorvex.exe "ZORVEX, a real-time audiovisual demo")

  # zorvex.com beside it: what a command prompt runs for "zorvex", waiting for the program. It
  # carries the same icon, version and manifest, and says what it is (Explorer shows both).
  add_executable(zorvex_launcher ${CMAKE_SOURCE_DIR}/app/windows/Launcher.cpp)
  zorvex_resources(zorvex_launcher zorvex.com "ZORVEX for a command prompt: starts zorvex.exe and waits for it")
  target_link_libraries(zorvex_launcher PRIVATE common)
  target_link_options(zorvex_launcher PRIVATE -s)
  set_target_properties(zorvex_launcher PROPERTIES OUTPUT_NAME zorvex SUFFIX .com
    RUNTIME_OUTPUT_DIRECTORY ${ZORVEX_BIN_DIR})
  add_dependencies(${target} zorvex_launcher)

  # dist/zorvex-windows-x64.zip: zorvex/zorvex.exe, zorvex.com, Data/, the credits' fallback face
  # in Fonts/ (found there when Windows has no Verdana), licenses/ (ZORVEX's and those of what
  # the program links and the zip bundles) and README.txt (the release README and the Windows
  # notes after it, by packaging/readme).
  set(stage ${CMAKE_BINARY_DIR}/package/zorvex)
  set(zip ${CMAKE_SOURCE_DIR}/dist/zorvex-windows-x64.zip)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/Fonts
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> $<TARGET_FILE:zorvex_launcher> ${stage}/
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZORVEX_DATA_DIR} ${stage}/Data
    COMMAND ${CMAKE_COMMAND} -E copy ${font} ${stage}/Fonts/
    COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/components --into ${stage} --crlf ${CMAKE_BINARY_DIR} ${font} >/dev/null
    COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/readme --windows ${ZORVEX_VERSION} >${stage}/README.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip zorvex
    DEPENDS ${target} zorvex_launcher windows_data
    COMMENT "Packing ${zip}")
endfunction()
