# The dependency builder: builds the third-party libraries ZORVEX links statically (SDL2 with
# its mixer and TTF, FreeType, Dear ImGui, libepoxy, oneTBB) from Debian's source packages into a
# prefix kept in the cache, named after a hash of its inputs. Two front ends source it, one per
# target: scripts/build-linux-deps (the released Linux program's prefix, packaging/release) and
# scripts/build-windows-deps (the Windows program's, make windows); each prints its prefix.
# The sourcing script sets
#   name        the prefix's name in the cache (windows-deps, linux-deps)
#   packages    Debian source packages in build order (later ones build against earlier ones)
#   key_files   the files whose text goes into the cache key besides this one and the script
#   key_text    more text for the key (the compiler's version)
# and defines check_tools, set_cmake_args (fills the array cmake_args with what every CMake
# build gets besides the prefix, once $partial names the folder being filled) and one
# build_<package> function per package (dashes as underscores), called with the unpacked source
# folder; then calls static_deps_main.
# JOBS sets the parallel compile jobs (default: all cores).

jobs=${JOBS:-$(nproc)}
cache=${ZORVEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvex}
declare -A version

say() { echo "${0##*/}: $*" >&2; }
seconds_since() { awk -v s="$1" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", e - s }'; }
die() { say "$*"; exit 1; }

# The newest version of each source package that the deb-src entries offer.
find_versions() {
  local pkg v best
  for pkg in "${packages[@]}"; do
    best=
    for v in $(apt-cache showsrc --only-source "$pkg" 2>/dev/null | sed -n 's/^Version: //p'); do
      if [[ -z $best ]] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
    done
    [[ -n $best ]] || die "no deb-src entry: run scripts/install-deps"
    version[$pkg]=$best
  done
}

cache_key() {
  local pkg
  {
    cat "${BASH_SOURCE[0]}" "$0" "${key_files[@]}"
    echo "${key_text:-}"
    for pkg in "${packages[@]}"; do echo "$pkg=${version[$pkg]}"; done
  } | sha256sum | cut -c1-12
}

# Unpacks the source package into $work/src/<pkg> with Debian's patches applied. Where the
# mirror has lost the Debian part of a package (it happens to old versions), the upstream tarball
# alone is built: the packaging is not needed here.
fetch() {
  local pkg=$1 ver=${version[$1]} dir=$work/src/$1 upstream
  (cd "$work/dl" && apt-get source --download-only -qq "$pkg=$ver" >"$work/log/$pkg-fetch.log" 2>&1) || true
  local dsc=$work/dl/${pkg}_${ver#*:}.dsc
  if [[ -f $dsc ]] && dpkg-source -x "$dsc" "$dir" >>"$work/log/$pkg-fetch.log" 2>&1; then
    return
  fi
  upstream=$(ls "$work/dl/${pkg}_${ver%%-*}".orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n1 || true)
  [[ -n $upstream ]] || { cat "$work/log/$pkg-fetch.log" >&2; die "cannot fetch the source of $pkg $ver"; }
  say "$pkg: Debian's packaging is not on the mirror, building the upstream tarball as is"
  mkdir -p "$dir"
  tar -xf "$upstream" -C "$dir" --strip-components=1
}

# Configures, builds and installs a CMake project into the prefix.
cmake_build() {
  local project=$1 src=$2
  shift 2
  cmake -S "$src" -B "$work/build/$project" -G Ninja "${cmake_args[@]}" \
    -DCMAKE_INSTALL_PREFIX="$partial" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$work/build/$project" -j "$jobs"
  cmake --install "$work/build/$project"
}

# No zlib, bzip2, PNG, HarfBuzz or Brotli: the program's fonts are plain TrueType files, without
# compressed or colour-bitmap glyphs, and its text is simple left-to-right Latin.
build_freetype() {
  cmake_build freetype "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# SDL_mixer and SDL_ttf write their pkg-config file only when built shared: this fills in their
# own template for the static library.
#   write_sdl_pc <source> <name> <package> <private requirements>
write_sdl_pc() {
  local src=$1 pc=$2 pkg=$3 requires=$4
  sed -e 's|^prefix=.*|prefix=${pcfiledir}/../..|; s|@exec_prefix@|${prefix}|' \
      -e 's|@libdir@|${exec_prefix}/lib|; s|@includedir@|${prefix}/include|' \
      -e "s|@VERSION@|${version[$pkg]%%+*}|; s|@SDL_VERSION@|${version[libsdl2]%%+*}|" \
      -e "s|@PC_REQUIRES@|$requires|; s|@PC_LIBS@||" \
    "$src/$pc.pc.in" >"$partial/lib/pkgconfig/$pc.pc"
}

# Ogg Vorbis alone (the soundtrack's format), decoded by the stb_vorbis copy SDL_mixer carries,
# so no libogg/libvorbis.
build_libsdl2_mixer() {
  cmake_build sdl2_mixer "$1" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVE=OFF
  write_sdl_pc "$1" SDL2_mixer libsdl2-mixer ""
}

# Against the freetype above (Debian's source has no vendored copy), without HarfBuzz shaping.
build_libsdl2_ttf() {
  cmake_build sdl2_ttf "$1" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  write_sdl_pc "$1" SDL2_ttf libsdl2-ttf freetype2
}

# Dear ImGui has no build system of its own: the core (without its demo window) and the SDL2 and
# OpenGL 3 backends become one static library, headers laid out as Debian's libimgui-dev has them
# (include/imgui and include/imgui/backends). The font code uses the stb copies ImGui carries.
build_imgui() {
  local src=$1 project=$work/src/imgui-cmake
  mkdir -p "$project"
  cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(imgui CXX)
find_package(SDL2 REQUIRED CONFIG)
set(src "$src")
add_library(imgui STATIC
  \${src}/imgui.cpp \${src}/imgui_draw.cpp \${src}/imgui_tables.cpp
  \${src}/imgui_widgets.cpp \${src}/backends/imgui_impl_sdl.cpp \${src}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui PRIVATE \${src})
target_link_libraries(imgui PRIVATE SDL2::SDL2-static)
install(TARGETS imgui ARCHIVE DESTINATION lib)
file(GLOB headers \${src}/*.h)
install(FILES \${headers} DESTINATION include/imgui)
install(FILES \${src}/backends/imgui_impl_sdl.h \${src}/backends/imgui_impl_opengl3.h
  \${src}/backends/imgui_impl_opengl3_loader.h DESTINATION include/imgui/backends)
EOF
  cmake_build imgui "$project"
  cat >"$partial/lib/pkgconfig/imgui.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include/imgui

Name: imgui
Description: Bloat-free Immediate Mode Graphical User interface for C++
Version: ${version[imgui]%%+*}
Requires.private: sdl2
URL: https://github.com/ocornut/imgui
Libs: -L\${libdir} -limgui
Cflags: -I\${includedir}
EOF
}

# The task scheduler alone: no tests, no scalable allocator (the program does not use it), no
# link-time optimisation (its objects would tie the archive to this compiler's LTO version), and
# warnings stay warnings with this compiler.
build_onetbb() {
  cmake_build onetbb "$1" -DTBB_TEST=OFF -DTBB_STRICT=OFF -DTBB_ENABLE_IPO=OFF \
    -DTBBMALLOC_BUILD=OFF
  # Its static package links Threads::Threads without looking for it first.
  sed -i '1i include(CMakeFindDependencyMacro)\nfind_dependency(Threads)' \
    "$partial/lib/cmake/TBB/TBBConfig.cmake"
}

# libepoxy with meson: `meson_build <source> <meson options>...`
meson_build() {
  local src=$1
  shift
  meson setup "$work/build/libepoxy" "$src" --prefix "$partial" --libdir lib -Doptimization=2 \
    -Ddebug=false -Db_ndebug=true --default-library static -Dtests=false -Ddocs=false "$@"
  meson compile -C "$work/build/libepoxy" -j "$jobs"
  meson install -C "$work/build/libepoxy"
}

# pkg-config files name their prefix relative to themselves, so the prefix stays valid after it
# is renamed from <prefix>.partial (CMake's package files already are relative).
make_relocatable() {
  local pc
  for pc in "$partial"/lib/pkgconfig/*.pc; do
    sed -i "s|^prefix=.*|prefix=\${pcfiledir}/../..|; s|$partial|\${prefix}|g" "$pc"
  done
  if grep -rlq -- "$partial" "$partial/lib/pkgconfig"; then die "pkg-config files still name $partial"; fi
}

build_all() {
  local pkg start builder
  mkdir -p "$work/dl" "$work/src" "$work/build" "$work/log"
  start=$EPOCHREALTIME
  for pkg in "${packages[@]}"; do fetch "$pkg"; done
  say "sources fetched and unpacked in $(seconds_since "$start") s"
  for pkg in "${packages[@]}"; do
    start=$EPOCHREALTIME
    builder=build_${pkg//-/_}
    # Run apart and waited for: inside an `if` bash would ignore errexit in the builder.
    "$builder" "$work/src/$pkg" >"$work/log/$pkg.log" 2>&1 &
    if ! wait $!; then
      tail -n 40 "$work/log/$pkg.log" >&2
      die "$pkg ${version[$pkg]} failed to build"
    fi
    # Which package each archive came from, for the licences of what a program links.
    (cd "$partial/lib" && shopt -s nullglob && for a in *.a; do
      grep -q "^$a " "$partial/ARCHIVES" 2>/dev/null || echo "$a $pkg"
    done) >>"$partial/ARCHIVES"
    say "$(printf '%-14s %-28s %6.1f s' "$pkg" "${version[$pkg]}" "$(seconds_since "$start")")"
  done
  make_relocatable
  for pkg in "${packages[@]}"; do echo "$pkg=${version[$pkg]}"; done >"$partial/VERSIONS"
  # The source folders' licence texts, for whatever ships with these libraries inside.
  mkdir -p "$partial/licenses"
  for pkg in "${packages[@]}"; do
    if [[ -f $work/src/$pkg/debian/copyright ]]; then
      cp "$work/src/$pkg/debian/copyright" "$partial/licenses/$pkg"
    else
      local texts
      texts=$(find "$work/src/$pkg" -maxdepth 1 \( -name 'LICENSE*' -o -name 'COPYING*' \) | sort)
      [[ -n $texts ]] || die "$pkg has no licence text"
      # shellcheck disable=SC2086 # the work folder's paths hold no spaces
      cat $texts >"$partial/licenses/$pkg"
    fi
  done
}

# Prints the prefix as the last line on stdout, building it first when the cache lacks it.
static_deps_main() {
  check_tools
  find_versions
  prefix=$cache/$name-$(cache_key)
  partial=$prefix.partial

  if [[ ! -d $prefix ]]; then
    mkdir -p "$cache"
    # One build at a time per prefix; a run that waited finds the other's result.
    exec 9>"$prefix.lock"
    flock 9
    if [[ ! -d $prefix ]]; then
      say "building into $prefix with $jobs jobs"
      work=$(mktemp -d "${TMPDIR:-/tmp}/zorvex-$name.XXXXXX")
      trap 'rm -rf "$work"' EXIT
      rm -rf "$partial"
      mkdir -p "$partial/lib/pkgconfig"
      set_cmake_args
      total=$EPOCHREALTIME
      build_all
      mv "$partial" "$prefix"
      say "$(printf 'all libraries built in %.1f s, %s installed' "$(seconds_since "$total")" \
        "$(du -sh "$prefix" | cut -f1)")"
    fi
  fi
  echo "$prefix"
}
