# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix thread model, so std::thread
# and friends work) against the libraries scripts/build-windows-deps installs:
#   cmake -DCMAKE_TOOLCHAIN_FILE=scripts/mingw-w64-x86_64.cmake -DZORVEX_WINDOWS_DEPS=<prefix> ...
# The executables link everything statically and run under Wine (tests through CTest too).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORVEX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVEX_MINGW_TRIPLE}-windres)

# The prefix may also come from the environment; try_compile projects re-read this file and get
# the variable passed on.
if(NOT ZORVEX_WINDOWS_DEPS AND DEFINED ENV{ZORVEX_WINDOWS_DEPS})
  set(ZORVEX_WINDOWS_DEPS $ENV{ZORVEX_WINDOWS_DEPS})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORVEX_WINDOWS_DEPS)

# Headers, libraries and CMake packages come from the MinGW sysroot and the prefix only, never
# from the host; programs (generators, pkg-config itself) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVEX_MINGW_TRIPLE} ${ZORVEX_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the prefix's .pc files and nothing of the host's.
if(ZORVEX_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${ZORVEX_WINDOWS_DEPS}/lib/pkgconfig)
else()
  set(ENV{PKG_CONFIG_LIBDIR} /nonexistent)
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# Every library is static: pkg_check_modules takes the private libraries each one needs too.
set(PKG_CONFIG_ARGN --static)

# libstdc++, libgcc and winpthread go inside the executable: it runs without MinGW's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
