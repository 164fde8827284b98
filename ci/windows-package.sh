#!/bin/sh
# The Windows package as a host developer gets it: `make package-windows`, the
# ZIP unpacked into an empty folder, every DLL of its bin/ stripped, listed
# with a licence that is there and naming no folder of the build machine, a
# small host (tests/windows/host) built against the ZIP's include/ and lib/
# only and run from its bin/ under wine, in a fresh wine prefix and with no
# WINEPATH. The host stamps a document through the Linux sandbox and signs a
# cancellation that the sandbox verifies and accepts, with an OpenSSL
# configuration planted where OpenSSL would look for one.
# The Linux programs are the dev preset's (build-dev), built if missing.
. "$(dirname "$0")/common.sh"
LINUX_BUILD=build-dev
WINDOWS_BUILD=build-ci-windows
TRIPLE=x86_64-w64-mingw32

# The dependency cache and build folder of ci/windows.sh, so its work is reused.
CFDI33_MINGW_DEPS_DIR=${CFDI33_MINGW_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/cfdi33/mingw-deps}
export CFDI33_MINGW_DEPS_DIR
make package-windows WERROR=ON WINDOWS_BUILD_DIR="$WINDOWS_BUILD" JOBS="$JOBS"

SANDBOX="$LINUX_BUILD/tools/sandbox/cfdi33-sandbox"
CLI="$LINUX_BUILD/tools/cli/cfdi33"
if [ ! -x "$SANDBOX" ] || [ ! -x "$CLI" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target cfdi33-sandbox cfdi33-cli
fi

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WINDOWS_BUILD/CMakeCache.txt")
ZIP="$WINDOWS_BUILD/cfdi33-$VERSION-win64.zip"

WORK=$(mktemp -d)
SANDBOX_PID=""
WINEPREFIX="$WORK/wineprefix"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
unset WINEPATH
cleanup() {
  if [ -n "$SANDBOX_PID" ]; then kill "$SANDBOX_PID" 2>/dev/null || true; wait "$SANDBOX_PID" 2>/dev/null || true; fi
  # Only the server of this run's own prefix.
  if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM
fail() { echo "windows-package: $*" >&2; exit 1; }

ROOT=$(pwd)
mkdir "$WORK/unpacked"
(cd "$WORK/unpacked" && cmake -E tar xf "$ROOT/$ZIP")
PKG="$WORK/unpacked/cfdi33-$VERSION-win64"
[ "$(ls "$WORK/unpacked")" = "cfdi33-$VERSION-win64" ] || fail "the ZIP holds more than its one folder"

DOC="$PKG/share/doc/cfdi33"
for dll in "$PKG"/bin/*.dll; do
  name=$(basename "$dll")
  if $TRIPLE-objdump -h "$dll" | grep -q ' \.debug_'; then fail "$name is not stripped"; fi
  license=$(awk -F '\t' -v n="$name" '$1 == n { print $2 }' "$DOC/runtime-dlls.txt")
  if [ -z "$license" ] || [ ! -s "$DOC/$license" ]; then fail "$name has no licence in the package"; fi
done
# The stripped DLLs still carry a version resource; the host reads it below.
set -- "$PKG"/bin/*.dll
echo "windows-package: $# DLLs in bin/, each stripped and licensed"

# No DLL names a folder of the build machine: on Windows such a path (an
# OpenSSL configuration folder, say) is one any local user may create.
BUILD_FOLDERS="$CFDI33_MINGW_DEPS_DIR $ROOT $(cd "$WINDOWS_BUILD" && pwd)"
for dll in "$PKG"/bin/*.dll; do
  for folder in $BUILD_FOLDERS; do
    for real in "$folder" "$(realpath "$folder")"; do
      if { strings -a "$dll"; strings -a -e l "$dll"; } | grep -qF "$real"; then
        fail "$(basename "$dll") carries the build machine's path $real"
      fi
    done
  done
done
# OpenSSL's own folders are ones only an administrator can create.
OPENSSL_FOLDERS=$(strings -a "$PKG/bin/libcrypto-3-x64.dll" | sed -n 's/^\(OPENSSLDIR\|ENGINESDIR\|MODULESDIR\): "\(.*\)"$/\2/p')
[ "$(echo "$OPENSSL_FOLDERS" | wc -l)" -eq 3 ] || fail "libcrypto-3-x64.dll does not name its three folders"
SAVED_IFS=$IFS
IFS='
'
for folder in $OPENSSL_FOLDERS; do
  case $folder in "C:/Program Files/"*) ;; *) fail "libcrypto-3-x64.dll looks for its files in $folder" ;; esac
done
IFS=$SAVED_IFS
echo "windows-package: no DLL names a build folder; OpenSSL's folders are under C:/Program Files"

# Built the two ways the package's README gives, against the package alone.
$TRIPLE-g++-posix -std=c++17 -Wall -Wextra -Werror -O2 -I "$PKG/include" \
  tests/windows/host/PackageHost.cpp -L "$PKG/lib" -lcfdi33 -lversion \
  -o "$PKG/bin/PackageHost.exe"
cmake -S tests/windows/host -B "$WORK/host-cmake" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -Dcfdi33_DIR="$PKG/lib/cmake/cfdi33" > /dev/null
cmake --build "$WORK/host-cmake" > /dev/null
cp "$WORK/host-cmake/PackageHost.exe" "$PKG/bin/PackageHostCMake.exe"

printf 'ci-token-%s\n' "$$" > "$WORK/token"
mkfifo "$WORK/sandbox.out"
"$SANDBOX" --listen 127.0.0.1:0 --token-file "$WORK/token" > "$WORK/sandbox.out" &
SANDBOX_PID=$!
exec 3< "$WORK/sandbox.out"
read -r URL <&3

# A persistent server for the prefix's setup and the run; see scripts/test-windows.sh.
mkdir -p "$WINEPREFIX"
wineserver -p 2>/dev/null || true
wineboot -i >/dev/null 2>&1

# A configuration planted where OpenSSL would look for one, and named by
# OPENSSL_CONF too: read, it would load a provider DLL and leave no digest to
# sign with. The host below signs, so the library read neither.
PLANTED_DIR=$(strings -a "$PKG/bin/libcrypto-3-x64.dll" | sed -n 's|^OPENSSLDIR: "C:\(.*\)"$|'"$WINEPREFIX"'/drive_c\1|p')
mkdir -p "$PLANTED_DIR"
cat > "$PLANTED_DIR/openssl.cnf" <<'CNF'
openssl_conf = planted_init
[planted_init]
providers = planted_providers
alg_section = planted_algorithms
[planted_providers]
planted = planted_provider
[planted_provider]
module = planted-provider.dll
activate = 1
[planted_algorithms]
default_properties = provider=planted
CNF
PLANTED_CONF=$(strings -a "$PKG/bin/libcrypto-3-x64.dll" | sed -n 's|^OPENSSLDIR: "\(.*\)"$|\1/openssl.cnf|p')

# The sandbox stamps what the authority would: the sample dated now in central
# Mexico time (UTC-06:00 all year), sealed again by the Linux build's tool.
FECHA=$(date -u -d '-6 hours -1 minute' +%Y-%m-%dT%H:%M:%S)
sed -e 's/ \(Sello\|Certificado\|NoCertificado\)="[^"]*"//g' -e "s/ Fecha=\"[^\"]*\"/ Fecha=\"$FECHA\"/" \
  testdata/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml > "$WORK/unsealed.xml"
"$CLI" seal --quiet --cert testdata/csd/EKU9003173C9_30001000000500003416.cer \
  --key testdata/csd/EKU9003173C9_30001000000500003416.key --password-file testdata/csd/password.txt \
  "$WORK/unsealed.xml" -o "$WORK/invoice.xml"

for host in PackageHost.exe PackageHostCMake.exe; do
  (cd "$PKG/bin" && OPENSSL_CONF="$PLANTED_CONF" wine "./$host" "$URL" "ci-token-$$" \
    "$WORK/invoice.xml" \
    "$ROOT/testdata/csd/EKU9003173C9_30001000000500003416.cer" \
    "$ROOT/testdata/csd/EKU9003173C9_30001000000500003416.key" \
    "$ROOT/testdata/csd/password.txt" "$VERSION") || fail "$host failed from the package's bin/"
  echo "windows-package: $host, built against $ZIP, ran from its bin/ under wine, the planted openssl.cnf unread"
done
