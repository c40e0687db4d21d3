#!/usr/bin/env bash
# Builds the static mingw libraries the engine links (libpng, libjpeg-turbo, libogg, libvorbis)
# from Debian's source packages, once per set of versions, into a cache that every build folder
# shares. Prints the prefix of the built libraries on its last line.
# Usage: build-deps.sh [--print-prefix]   (--print-prefix: only print where they go, build nothing)
# The cache: $HALVO_DEPS_CACHE, else /var/cache/halvo-deps when writable, else ~/.cache/halvo-deps.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"

# The one list of dependency versions (Debian source package = version). A new version here, a
# change of this script or of the toolchain file gives a new cache entry.
versions=(
  libpng1.6=1.6.39-2+deb12u5
  libjpeg-turbo=1:2.1.5-2
  libogg=1.3.5-3
  libvorbis=1.3.7-1
)

if [ -n "${HALVO_DEPS_CACHE:-}" ]; then
  cache=$HALVO_DEPS_CACHE
elif mkdir -p /var/cache/halvo-deps 2>/dev/null && [ -w /var/cache/halvo-deps ]; then
  cache=/var/cache/halvo-deps
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/halvo-deps
fi
# What else goes into the libraries: the compiler and the zlib they are built against.
compiler=$(x86_64-w64-mingw32-gcc-posix --version 2>/dev/null | head -1 || true)
zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev 2>/dev/null || true)
key=$( { printf '%s\n' "${versions[@]}" "$compiler" "zlib $zlib"; cat "$0" "$toolchain"; } | sha256sum | cut -c1-16)
prefix="$cache/$key"
stamp="$prefix/.halvo-deps"
if [ "${1:-}" = --print-prefix ] || [ -f "$stamp" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache"
# Build folders configured at the same time build the set once: the others wait here.
exec 8>"$cache/.lock"
flock 8
[ -f "$stamp" ] && { echo "$prefix"; exit 0; }

echo "build-deps: building ${versions[*]} into $prefix" >&2
work=$(mktemp -d "$cache/.work-XXXXXX")
staging="$work/prefix"
trap 'rm -rf "$work"' EXIT
cd "$work"
if ! apt-get source -qq "${versions[@]}" >"$work/source.log" 2>&1; then
  cat "$work/source.log" >&2
  echo "build-deps: apt-get source failed: is the deb-src entry set up (tools/setup.sh), and does" \
       "the mirror still offer these versions? (apt-cache showsrc NAME; update the list in $0)" >&2
  exit 1
fi

jobs=$(nproc)
build() { # name srcdir [cmake args...]
  local name=$1 src=$2; shift 2
  cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_PREFIX_PATH="$staging" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work/$name.log" 2>&1 \
    && cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 \
    && cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 \
    || { echo "build-deps: $name failed:" >&2; tail -30 "$work/$name.log" >&2; exit 1; }
}

zlib_args=(-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include)
build libpng "$(ls -d libpng1.6-*/)" "${zlib_args[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build libjpeg "$(ls -d libjpeg-turbo-*/)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON -DWITH_TURBOJPEG=OFF
build libogg "$(ls -d libogg-*/)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build libvorbis "$(ls -d libvorbis-*/)" -DOGG_ROOT="$staging" -DOGG_INCLUDE_DIR="$staging/include" -DOGG_LIBRARY="$staging/lib/libogg.a"

# Only a finished set appears under its key.
printf '%s\n' "${versions[@]}" >"$staging/.halvo-deps"
rm -rf "$prefix"
mv "$staging" "$prefix"
echo "$prefix"
