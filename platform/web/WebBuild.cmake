# The browser build: the same layers compiled by emscripten into bin/zorvex.js + bin/zorvex.wasm.
#   emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release && cmake --build build-web
# platform/web/ takes the place of platform/sdl/: the page's canvas, Web Audio music, canvas text,
# no dialog and the page's animation frames; everything above platform/ is the same source.
# One thread, so no TBB (platform/web/serial).
# The data package is made from a native build's Data/ by emscripten's file_packager.

# stb_image_write comes from Debian's libstb-dev; emscripten keeps its system headers apart from
# the host's, so only the stb folder is made visible.
set(ZORVEX_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${ZORVEX_STB_INCLUDE})
file(CREATE_LINK /usr/include/stb ${ZORVEX_STB_INCLUDE}/stb SYMBOLIC)

# The Circle's parallel row loop as a plain loop.
add_library(serial_tbb INTERFACE)
target_include_directories(serial_tbb SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/platform/web/serial)
set(ZORVEX_TBB serial_tbb)

# Errors of the common library are exceptions: the browser's own (WebAssembly) exception handling
# costs nothing where nothing is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Nothing runs until the page calls zorvex_play or zorvex_capture (platform/web/MainLoop.cpp); the
# data package fills /Data before that.
function(zorvex_web_program target)
  set(post ${CMAKE_SOURCE_DIR}/platform/web/zorvex-post.js)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS ${post})
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
    "-sEXPORTED_FUNCTIONS=['_main','_zorvex_prepare','_zorvex_play','_zorvex_draw_look','_zorvex_end_probe','_zorvex_stop','_zorvex_capture','_zorvex_frames','_zorvex_demo_time','_zorvex_hold_key','_zorvex_look_drawn']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','callMain','FS','addRunDependency','removeRunDependency','FS_createPath','FS_createDataFile','FS_createPreloadedFile']"
    --post-js ${post})
endfunction()
