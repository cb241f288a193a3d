# The browser build: the same program compiled by emscripten into bin/zorvex.js + bin/zorvex.wasm.
# platform/web/ replaces the desktop's SDL window, SDL_mixer music, SDL_ttf font and dialog;
# everything above platform/ is the same source. One thread: no TBB (see platform/web/serial/).
set(ZORVEX_WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)

# The platform files that only the desktop has: the browser has its own of each in platform/web/.
set(ZORVEX_DESKTOP_ONLY
  platform/Window.cpp platform/MusicStream.cpp platform/DialogWindow.cpp platform/TtfTextRaster.cpp
  platform/MainLoop.cpp)

file(GLOB COMMON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Common/*.cpp)
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp ${ZORVEX_WEB_DIR}/*.cpp)
foreach(f ${ZORVEX_DESKTOP_ONLY})
  list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/${f})
endforeach()
file(GLOB_RECURSE CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/demo/*.cpp
  ${CMAKE_SOURCE_DIR}/scenes/*.cpp)

# stb_image_write comes from Debian's libstb-dev; emscripten's own system headers stay separate
# from the host's, so only the stb folder is made visible.
set(ZORVEX_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${ZORVEX_STB_INCLUDE})
file(CREATE_LINK /usr/include/stb ${ZORVEX_STB_INCLUDE}/stb SYMBOLIC)

# Errors of the common library are exceptions: the browser's own (WebAssembly) exception handling
# keeps them cheap where nothing is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_executable(zorvex ${COMMON_SOURCES} ${PLATFORM_SOURCES} ${CORE_SOURCES})
target_include_directories(zorvex PRIVATE ${CMAKE_SOURCE_DIR} ${ZORVEX_WEB_DIR}/serial)
target_include_directories(zorvex SYSTEM PRIVATE ${ZORVEX_STB_INCLUDE})
target_compile_definitions(zorvex PRIVATE ZORVEX_VERSION="${PROJECT_VERSION}")
set_target_properties(zorvex PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin SUFFIX ".js"
  LINK_DEPENDS ${ZORVEX_WEB_DIR}/zorvex-post.js)
# Nothing runs until the page calls zorvex_play or zorvex_capture; the data package (made by
# file_packager from the native build's Data/) fills /Data before that.
target_link_options(zorvex PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_zorvex_play','_zorvex_capture','_zorvex_frames','_zorvex_demo_time']"
  --post-js ${ZORVEX_WEB_DIR}/zorvex-post.js
  "-sEXPORTED_RUNTIME_METHODS=['ccall','callMain','FS','addRunDependency','removeRunDependency','FS_createPath','FS_createDataFile','FS_createPreloadedFile']")
