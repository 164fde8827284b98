#!/bin/sh
# Installs every Debian package the build, the tests, the tools and the
# benchmarks use, and generates the locales the tests switch to. With the
# argument "windows", installs the cross-build and wine packages instead. With
# "--check" (before or after "windows") it installs nothing: it names what is
# missing and fails, so a step that runs after the install step says what the
# machine lacks instead of installing it a second time.
set -eu

check=false
windows=false
for arg in "$@"; do
  case "$arg" in
    --check) check=true ;;
    windows) windows=true ;;
    *) echo "usage: $0 [--check] [windows]" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

PACKAGES="
  build-essential cmake pkg-config make git dpkg-dev file
  clang-14 libclang-rt-14-dev clang-tidy clang-format
  libcpprest-dev libboost-dev libboost-system-dev
  libpugixml-dev libssl-dev
  xmlsec1 libxmlsec1-dev libxml2-dev libxml2-utils
  libxslt1-dev xsltproc
  libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libcurl4-openssl-dev
  locales openssl tzdata strace
  help2man lintian
  python3 python3-jsonschema mono-mcs mono-runtime
"

# "windows": the mingw-w64 cross compilers and wine for the Windows build and
# its tests; dpkg-dev unpacks the source packages of the Windows libraries.
WINDOWS_PACKAGES="
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 dpkg-dev patch perl file
"
if $windows; then PACKAGES="$WINDOWS_PACKAGES"; fi

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ] && $check; then
  echo "missing Debian packages:$missing (scripts/install-deps.sh installs them)" >&2
  exit 1
fi
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi

$windows && exit 0

# The conversion tests run host threads under a Latin-1 locale and a UTF-8 one.
have_locale() { locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/-//g' | grep -qx "$1"; }
if $check; then
  for l in es_mx.iso88591 es_mx.utf8; do
    have_locale "$l" || { echo "missing locale $l (scripts/install-deps.sh generates it)" >&2; exit 1; }
  done
  exit 0
fi
have_locale "es_mx.iso88591" || $SUDO localedef -i es_MX -c -f ISO-8859-1 es_MX.ISO-8859-1 || true
have_locale "es_mx.utf8" || $SUDO localedef -i es_MX -c -f UTF-8 es_MX.UTF-8 || true
have_locale "es_mx.iso88591"
have_locale "es_mx.utf8"
