#!/usr/bin/env bash
# Builds the static mingw libraries the engine links (libpng, libjpeg-turbo, libogg, libvorbis)
# from Debian's source packages into PREFIX. Runs once: a stamp file marks a finished build.
# Usage: build-deps.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
stamp="$prefix/.halvo-deps-1"
[ -f "$stamp" ] && exit 0

work="$prefix/src"
rm -rf "$work" && mkdir -p "$work" "$prefix"
cd "$work"
apt-get source -qq libpng1.6 libjpeg-turbo libogg libvorbis >/dev/null 2>&1 || {
  echo "build-deps: apt-get source failed (is the deb-src entry set up? run tools/setup.sh)" >&2; exit 1; }

jobs=$(nproc)
build() { # name srcdir [cmake args...]
  local name=$1 src=$2; shift 2
  cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work/$name.log" 2>&1 \
    && cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 \
    && cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 \
    || { echo "build-deps: $name failed; see $work/$name.log" >&2; tail -20 "$work/$name.log" >&2; exit 1; }
}

zlib_args=(-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include)
build libpng "$(ls -d libpng1.6-*/)" "${zlib_args[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build libjpeg "$(ls -d libjpeg-turbo-*/)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON -DWITH_TURBOJPEG=OFF
build libogg "$(ls -d libogg-*/)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build libvorbis "$(ls -d libvorbis-*/)" -DOGG_ROOT="$prefix" -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"

rm -rf "$work"
touch "$stamp"
