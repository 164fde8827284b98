#!/bin/sh
# Cross-builds the Windows libraries the mingw-w64 build links against, from
# Debian's source packages, into a prefix: pugixml, GoogleTest, OpenSSL,
# libxml2, xmlsec1 and cpprestsdk (WinHTTP client, Windows task scheduler).
#
# The prefix is $CFDI33_MINGW_DEPS_DIR/prefix (default build-mingw/deps under
# the source tree). It is kept while its recipe hash, taken over this script,
# the toolchain file and the patches, is unchanged; a changed recipe rebuilds.
# Prints the prefix as its last line.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS_DIR=${CFDI33_MINGW_DEPS_DIR:-$ROOT/build-mingw/deps}
JOBS=${JOBS:-$(nproc)}
TRIPLE=x86_64-w64-mingw32
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
PATCHES=$ROOT/scripts/mingw-patches
SOURCES="pugixml googletest openssl libxml2 xmlsec1 cpprest"

RECIPE=$(cat "$0" "$TOOLCHAIN" "$PATCHES"/*.patch | sha256sum | cut -d' ' -f1)
PREFIX=$DEPS_DIR/prefix
if [ -f "$PREFIX/.recipe" ] && [ "$(cat "$PREFIX/.recipe")" = "$RECIPE" ]; then
  echo "$PREFIX"
  exit 0
fi

log() { printf '== %s\n' "$*" >&2; }

# apt-get source needs a deb-src entry for the mirror the machine already uses.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  [ "$(id -u)" -eq 0 ] || { echo "adding a deb-src entry needs root" >&2; exit 1; }
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > /etc/apt/sources.list.d/cfdi33-deb-src.sources
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      > /etc/apt/sources.list.d/cfdi33-deb-src.list
  fi
  apt-get update -q >&2
}

# The libraries' .pc, .la and CMake files hold the prefix's path, so they are
# built in place; the recipe hash is written last and marks a finished prefix.
WORK=$DEPS_DIR/work
STAGE=$PREFIX
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK" "$PREFIX"

ensure_deb_src
log "fetching sources"
(cd "$WORK" && apt-get source -q $SOURCES >&2)
src() { find "$WORK" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

cmake_dep() {
  name=$1
  shift
  log "building $name"
  cmake -S "$(src "$name")" -B "$WORK/build-$name" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCFDI33_MINGW_PREFIX="$STAGE" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$STAGE" "$@" >&2
  cmake --build "$WORK/build-$name" -j "$JOBS" >&2
  cmake --install "$WORK/build-$name" >&2
}

# --- pugixml, GoogleTest
cmake_dep pugixml -DBUILD_SHARED_LIBS=ON -DPUGIXML_BUILD_TESTS=OFF
cmake_dep googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF

# --- OpenSSL: libraries and headers only.
log "building openssl"
(cd "$(src openssl)" &&
  ./Configure mingw64 --cross-compile-prefix=$TRIPLE- --prefix="$STAGE" --libdir=lib \
    shared no-tests >&2 &&
  make -j "$JOBS" build_libs >&2 &&
  make install_dev >&2)

# --- libxml2: no iconv on Windows; UTF-8/16 and Latin-1 are built in.
log "building libxml2"
(cd "$(src libxml2)" &&
  ./configure --host=$TRIPLE --prefix="$STAGE" --enable-shared --disable-static \
    --disable-maintainer-mode --without-python --without-iconv --without-icu --without-lzma --without-zlib \
    --without-http --without-ftp --without-catalog --without-debug --without-modules >&2 &&
  make -j "$JOBS" >&2 &&
  make install >&2)

# --- xmlsec1 over OpenSSL, the crypto library linked in (no dynamic loading).
log "building xmlsec1"
(cd "$(src xmlsec1)" &&
  PKG_CONFIG_LIBDIR="$STAGE/lib/pkgconfig" PKG_CONFIG_PATH="" LDFLAGS="-L$STAGE/lib" \
  ./configure --host=$TRIPLE --prefix="$STAGE" --enable-shared --disable-static \
    --with-openssl="$STAGE" --with-libxml="$STAGE" --without-libxslt \
    --without-nss --without-gcrypt --without-gnutls --disable-crypto-dl --disable-apps-crypto-dl \
    --disable-apps --disable-docs --disable-manpages-build --disable-docs-build >&2 &&
  make -j "$JOBS" >&2 &&
  make install >&2)

# --- cpprestsdk: the WinHTTP client only, patched for mingw-w64.
log "building cpprestsdk"
(cd "$(src cpprest)" && patch -p1 < "$PATCHES/cpprestsdk-2.10.18-mingw.patch" >&2)
cmake_dep cpprest -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_SAMPLES=OFF \
  -DCPPREST_EXCLUDE_WEBSOCKETS=ON -DCPPREST_EXCLUDE_COMPRESSION=ON \
  -DCPPREST_HTTP_CLIENT_IMPL=winhttp -DCPPREST_HTTP_LISTENER_IMPL=none \
  -DCPPREST_PPLX_IMPL=winpplx -DWERROR=OFF \
  -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--export-all-symbols

# The test servers are header-only Boost.Asio/Beast; the headers serve Windows too.
ln -s /usr/include/boost "$STAGE/include/boost"

rm -rf "$WORK"
echo "$RECIPE" > "$PREFIX/.recipe"
echo "$PREFIX"
