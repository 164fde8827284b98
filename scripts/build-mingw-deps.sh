#!/bin/sh
# Cross-builds the Windows libraries the mingw-w64 build links against, from
# Debian's source packages, into a prefix: pugixml, GoogleTest, OpenSSL,
# libxml2, xmlsec1 and cpprestsdk (WinHTTP client, Windows task scheduler).
#
# The prefix is $CFDI33_MINGW_DEPS_DIR/prefix (default build-mingw/deps under
# the source tree). It is kept while its recipe (this script, the toolchain
# file and the patches) is unchanged and every source version it was built
# from is still the one its suite offers; otherwise it is rebuilt.
#
# Sources come from the machine's own Debian mirror, through a deb-src list and
# an apt state of this script's own under $CFDI33_MINGW_DEPS_DIR/apt: nothing
# under /etc/apt or /var/lib/apt is changed. Each package is taken from the
# release's stable suite first and from its other suites (updates, security)
# only when the mirror does not serve the stable suite's files.
#
# Prints the prefix on stdout and nothing else (progress goes to stderr), so
# `prefix=$(scripts/build-mingw-deps.sh)` keeps the exit status.
set -eu
exec 3>&1 1>&2

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS_DIR=${CFDI33_MINGW_DEPS_DIR:-$ROOT/build-mingw/deps}
JOBS=${JOBS:-$(nproc)}
TRIPLE=x86_64-w64-mingw32
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
PATCHES=$ROOT/scripts/mingw-patches
SOURCES="pugixml googletest openssl libxml2 xmlsec1 cpprest"
PREFIX=$DEPS_DIR/prefix
APT_DIR=$DEPS_DIR/apt

log() { printf '== %s\n' "$*"; }
die() { printf 'build-mingw-deps: %s\n' "$*"; exit 1; }

RECIPE=$(cat "$0" "$TOOLCHAIN" "$PATCHES"/*.patch | sha256sum | cut -d' ' -f1)

# --- apt of our own: deb-src entries for the Debian suites the machine uses.
. /etc/os-release
CODENAME=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
# Suites of this release only; third-party lists rarely carry sources.
release_suite() {
  case $1 in "$CODENAME" | "$CODENAME"-* | stable | stable-*) return 0 ;; *) return 1 ;; esac
}

write_deb_src_lists() {
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  : > "$APT_DIR/sources.list"
  : > "$APT_DIR/sources.list.d/deb-src.sources"
  # One-line entries: "deb [options] URI SUITE COMPONENT...".
  if [ -f /etc/apt/sources.list ]; then
    grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list | while read -r _ rest; do
      case $rest in "["*) opts="${rest%%]*}] "; rest=${rest#*] } ;; *) opts="" ;; esac
      set -- $rest
      if release_suite "$2"; then echo "deb-src $opts$rest" >> "$APT_DIR/sources.list"; fi
    done
  fi
  # deb822 files: each stanza of Types "deb" again as "deb-src", its suites
  # narrowed to this release's.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v codename="$CODENAME" '
      function flush() {
        if (deb && suites != "") {
          print "Types: deb-src"; printf "%s", body; print "Suites:" suites; print ""
        }
        deb = 0; suites = ""; body = ""
      }
      function ours(s) { return s == codename || index(s, codename "-") == 1 || s == "stable" || index(s, "stable-") == 1 }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1; next }
      /^Suites:/ { for (i = 2; i <= NF; i++) if (ours($i)) suites = suites " " $i; next }
      /^Enabled:[[:space:]]*no/ { deb = 0; next }
      { body = body $0 "\n" }
      END { flush() }' "$f" >> "$APT_DIR/sources.list.d/deb-src.sources"
  done
  [ -s "$APT_DIR/sources.list" ] || [ -s "$APT_DIR/sources.list.d/deb-src.sources" ] ||
    die "no Debian $CODENAME entry in /etc/apt to take sources from"
}

APT_OPTIONS="-o Dir::Etc::sourcelist=$APT_DIR/sources.list -o Dir::Etc::sourceparts=$APT_DIR/sources.list.d
  -o Dir::State::Lists=$APT_DIR/lists -o Dir::Cache=$APT_DIR/cache -o APT::Get::List-Cleanup=false"
# Downloads run as root when we are root: the folders are ours, not _apt's.
[ "$(id -u)" -ne 0 ] || APT_OPTIONS="$APT_OPTIONS -o APT::Sandbox::User=root"
# shellcheck disable=SC2086
our_apt() { apt-get $APT_OPTIONS "$@"; }

# The suites in the order they are tried: the stable suite, then the others.
suites_in_order() {
  { echo "$CODENAME"
    sed -n 's/^deb-src \(\[[^]]*\] \)\{0,1\}[^ ]* \([^ ]*\) .*/\2/p' "$APT_DIR/sources.list"
    sed -n 's/^Suites://p' "$APT_DIR/sources.list.d/deb-src.sources" | tr ' ' '\n'
  } | awk 'NF && !seen[$1]++'
}

# offered PACKAGE SUITE: the source version SUITE offers, empty if none.
offered() {
  our_apt source --print-uris -qq "$1/$2" 2>/dev/null |
    sed -n "s/^'[^']*' $1_\([^ ]*\)\.dsc .*/\1/p" | head -n 1
}

# fetch PACKAGE: unpacks its sources under $WORK/src, from the first suite
# whose files the mirror serves, and records "PACKAGE SUITE VERSION".
fetch() {
  tried=""
  for suite in $(suites_in_order); do
    version=$(offered "$1" "$suite")
    [ -n "$version" ] || continue
    dir=$WORK/src/$1
    rm -rf "$dir" && mkdir -p "$dir"
    log "fetching $1 $version ($suite)"
    if (cd "$dir" && our_apt source -q "$1/$suite"); then
      echo "$1 $suite $version" >> "$WORK/sources"
      return
    fi
    tried="$tried $version ($suite)"
  done
  [ -n "$tried" ] || die "no suite of $CODENAME offers the sources of $1"
  die "could not fetch the sources of $1; tried:$tried"
}
src() { find "$WORK/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

# Earlier versions of this script added this entry to the machine's own lists.
for old in /etc/apt/sources.list.d/cfdi33-deb-src.sources /etc/apt/sources.list.d/cfdi33-deb-src.list; do
  if [ -f "$old" ] && [ "$(id -u)" -eq 0 ]; then log "removing $old, left by an earlier version"; rm -f "$old"; fi
done

write_deb_src_lists
log "reading the source indexes"
if ! our_apt update -q; then
  # Offline with a finished prefix of this recipe: use it as it is.
  if [ -f "$PREFIX/.recipe" ] && [ "$(cat "$PREFIX/.recipe")" = "$RECIPE" ]; then
    log "the source indexes could not be read; keeping the prefix built from:"
    cat "$PREFIX/.sources"
    echo "$PREFIX" >&3
    exit 0
  fi
  die "apt-get update failed on the deb-src lists in $APT_DIR"
fi

# A finished prefix of this recipe is kept while each suite it was built from
# still offers the version it was built from.
prefix_is_current() {
  [ -f "$PREFIX/.recipe" ] && [ "$(cat "$PREFIX/.recipe")" = "$RECIPE" ] && [ -f "$PREFIX/.sources" ] || return 1
  for name in $SOURCES; do
    line=$(grep "^$name " "$PREFIX/.sources") || return 1
    set -- $line
    [ "$(offered "$1" "$2")" = "$3" ] || { log "$1: $2 now offers $(offered "$1" "$2"), the prefix has $3"; return 1; }
  done
}
if prefix_is_current; then
  echo "$PREFIX" >&3
  exit 0
fi

# The libraries' .pc, .la and CMake files hold the prefix's path, so they are
# built in place; the recipe is written last and marks a finished prefix.
WORK=$DEPS_DIR/work
STAGE=$PREFIX
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK/src" "$PREFIX"
: > "$WORK/sources"
for name in $SOURCES; do fetch "$name"; done

# What a package of these DLLs must carry: each source's copyright file.
for name in $SOURCES; do
  mkdir -p "$STAGE/share/licenses/$name"
  cp "$(src "$name")/debian/copyright" "$STAGE/share/licenses/$name/copyright"
done

# Source paths compiled in (__FILE__ in the libraries' error reports) are
# written relative to the dependency folder: a DLL carries no path of the
# build machine, which the package check refuses. OpenSSL needs no map (its
# sources are named relative to its tree) and would print the flag itself in
# the compiler line it keeps.
PATH_MAP="-ffile-prefix-map=$DEPS_DIR/="

cmake_dep() {
  name=$1
  shift
  log "building $name"
  cmake -S "$(src "$name")" -B "$WORK/build-$name" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCFDI33_MINGW_PREFIX="$STAGE" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$STAGE" \
    -DCMAKE_C_FLAGS="$PATH_MAP" -DCMAKE_CXX_FLAGS="$PATH_MAP" "$@"
  cmake --build "$WORK/build-$name" -j "$JOBS"
  cmake --install "$WORK/build-$name"
}

# --- pugixml, GoogleTest
cmake_dep pugixml -DBUILD_SHARED_LIBS=ON -DPUGIXML_BUILD_TESTS=OFF
cmake_dep googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF

# --- OpenSSL: libraries and headers only. It reads no configuration file
# unless its host asks for one (no-autoload-config) and loads no DLL by name
# (no-dso: the providers are built in, no dynamic engines). The folders it
# compiles in would default to the prefix, a path of the build machine that on
# Windows any local user may create; they name a folder under Program Files
# instead, which only an administrator can create.
OPENSSL_WINDOWS_HOME="C:/Program Files/cfdi33/OpenSSL"
log "building openssl"
(cd "$(src openssl)" &&
  ./Configure mingw64 --cross-compile-prefix=$TRIPLE- --prefix="$STAGE" --libdir=lib \
    shared no-tests no-autoload-config no-dso &&
  set -- "OPENSSLDIR=$OPENSSL_WINDOWS_HOME/ssl" "ENGINESDIR=$OPENSSL_WINDOWS_HOME/lib/engines-3" \
    "MODULESDIR=$OPENSSL_WINDOWS_HOME/lib/ossl-modules" &&
  make -j "$JOBS" "$@" build_libs &&
  make "$@" install_dev)

# --- libxml2: no iconv on Windows; UTF-8/16 and Latin-1 are built in.
log "building libxml2"
(cd "$(src libxml2)" &&
  CFLAGS="-O2 $PATH_MAP" ./configure --host=$TRIPLE --prefix="$STAGE" --enable-shared --disable-static \
    --disable-maintainer-mode --without-python --without-iconv --without-icu --without-lzma --without-zlib \
    --without-http --without-ftp --without-catalog --without-debug --without-modules &&
  make -j "$JOBS" &&
  make install)

# --- xmlsec1 over OpenSSL, the crypto library linked in (no dynamic loading).
log "building xmlsec1"
(cd "$(src xmlsec1)" &&
  PKG_CONFIG_LIBDIR="$STAGE/lib/pkgconfig" PKG_CONFIG_PATH="" LDFLAGS="-L$STAGE/lib" CFLAGS="-O2 $PATH_MAP" \
  ./configure --host=$TRIPLE --prefix="$STAGE" --enable-shared --disable-static \
    --with-openssl="$STAGE" --with-libxml="$STAGE" --without-libxslt \
    --without-nss --without-gcrypt --without-gnutls --disable-crypto-dl --disable-apps-crypto-dl \
    --disable-apps --disable-docs --disable-manpages-build --disable-docs-build &&
  make -j "$JOBS" &&
  make install)

# --- cpprestsdk: the WinHTTP client only, patched for mingw-w64.
log "building cpprestsdk"
(cd "$(src cpprest)" && patch -p1 < "$PATCHES/cpprestsdk-2.10.18-mingw.patch")
cmake_dep cpprest -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_SAMPLES=OFF \
  -DCPPREST_EXCLUDE_WEBSOCKETS=ON -DCPPREST_EXCLUDE_COMPRESSION=ON \
  -DCPPREST_HTTP_CLIENT_IMPL=winhttp -DCPPREST_HTTP_LISTENER_IMPL=none \
  -DCPPREST_PPLX_IMPL=winpplx -DWERROR=OFF \
  -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--export-all-symbols

# The test servers are header-only Boost.Asio/Beast; the headers serve Windows too.
ln -s /usr/include/boost "$STAGE/include/boost"


mv "$WORK/sources" "$PREFIX/.sources"
rm -rf "$WORK"
echo "$RECIPE" > "$PREFIX/.recipe"
log "built from:"
cat "$PREFIX/.sources"
echo "$PREFIX" >&3
