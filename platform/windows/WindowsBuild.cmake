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

# zorvex.exe opens no console window of its own (it attaches to the one it was started from),
# carries no debugging symbols, and its Data/ is the native build's.
function(zorvex_windows_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE -s)
  add_custom_target(windows_data ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZORVEX_NATIVE_DATA} ${ZORVEX_DATA_DIR}
    COMMENT "Copying the native build's Data/")
  add_dependencies(${target} windows_data)

  # dist/zorvex-windows-x64.zip: zorvex/zorvex.exe, zorvex/Data/, zorvex/README.txt.
  set(stage ${CMAKE_BINARY_DIR}/package/zorvex)
  set(zip ${CMAKE_SOURCE_DIR}/dist/zorvex-windows-x64.zip)
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${stage}/
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZORVEX_DATA_DIR} ${stage}/Data
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/windows/README.txt ${stage}/
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip zorvex
    DEPENDS ${target} windows_data
    COMMENT "Packing ${zip}")
endfunction()
