#!/bin/sh
# Builds the Debian packages, checks them with lintian (any error or warning
# fails), installs them as a user would, builds a host against the installed
# library, runs the installed tool and one stamp through the installed
# sandbox, and removes them again.
# The packages are the dev preset's, from ci/build-and-test.sh's build-dev.
. "$(dirname "$0")/common.sh"
BUILD=build-dev
PACKAGES="cfdi33-tools libcfdi33-dev libcfdi33-1"

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The dev preset's build, reused when ci/build-and-test.sh has made it.
./scripts/install-deps.sh --check
cmake --preset dev >/dev/null
cmake --build --preset dev
(cd "$BUILD" && cpack)

WORK=$(mktemp -d)
SANDBOX_PID=""
cleanup() {
  if [ -n "$SANDBOX_PID" ]; then kill "$SANDBOX_PID" 2>/dev/null || true; wait "$SANDBOX_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
  # shellcheck disable=SC2086
  $SUDO apt-get purge -y -q $PACKAGES > /dev/null 2>&1 || true
}
trap cleanup EXIT INT TERM

cp "$BUILD"/libcfdi33-1_*.deb "$BUILD"/libcfdi33-dev_*.deb "$BUILD"/cfdi33-tools_*.deb "$WORK/"
# The informational and pedantic tags are shown too, for a reader; only errors
# and warnings fail.
lintian --display-info --pedantic --fail-on error,warning "$WORK"/*.deb
$SUDO apt-get install -y -q "$WORK"/*.deb

# The ldconfig trigger has put the libraries in the loader's cache, from the
# multiarch folder (/lib is /usr/lib on a merged-/usr system).
MULTIARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for lib in libcfdi33.so.1 libZozOriv.so.1; do
  ldconfig -p | grep -q "$lib .*/lib/$MULTIARCH/$lib\$"
done

# A host built against the installed development files, through the CMake
# package and through pkg-config, runs with the libraries from the system's
# own folders.
cmake -S tests/consumer/project -B "$WORK/cmake-host" > /dev/null
cmake --build "$WORK/cmake-host" > /dev/null
"$WORK/cmake-host/host"
# /usr/include and the multiarch folder are the compiler's own: nothing but -l.
FLAGS=$(pkg-config --cflags --libs cfdi33 | sed 's/ *$//')
[ "$FLAGS" = "-lcfdi33" ] || { echo "packages: pkg-config gives '$FLAGS'" >&2; exit 1; }
# shellcheck disable=SC2086
c++ -std=c++17 tests/consumer/project/host.cpp $FLAGS -o "$WORK/pkg-config-host"
"$WORK/pkg-config-host"

/usr/bin/cfdi33 --version
# The package's bash completion is what the installed program makes, and bash
# loads it.
[ "$(cat /usr/share/bash-completion/completions/cfdi33)" = "$(/usr/bin/cfdi33 completion bash)" ]
bash -c '. /usr/share/bash-completion/completions/cfdi33 && complete -p cfdi33' > /dev/null
for page in cfdi33 cfdi33-sandbox; do
  zcat "/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH OPTIONS'
done

printf 'ci-token-%s\n' "$$" > "$WORK/token"
mkfifo "$WORK/sandbox.out"
/usr/bin/cfdi33-sandbox --listen 127.0.0.1:0 --token-file "$WORK/token" > "$WORK/sandbox.out" &
SANDBOX_PID=$!
exec 3< "$WORK/sandbox.out"
read -r URL <&3
mkdir "$WORK/in" "$WORK/out"
# The sandbox stamps what the authority would: the sample dated now in central
# Mexico time (UTC-06:00 all year), sealed again by the installed tool.
FECHA=$(date -u -d '-6 hours -1 minute' +%Y-%m-%dT%H:%M:%S)
sed -e 's/ \(Sello\|Certificado\|NoCertificado\)="[^"]*"//g' -e "s/ Fecha=\"[^\"]*\"/ Fecha=\"$FECHA\"/" \
  testdata/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml > "$WORK/unsealed.xml"
/usr/bin/cfdi33 seal --quiet --cert testdata/csd/EKU9003173C9_30001000000500003416.cer \
  --key testdata/csd/EKU9003173C9_30001000000500003416.key --password-file testdata/csd/password.txt \
  "$WORK/unsealed.xml" -o "$WORK/in/invoice.xml"
/usr/bin/cfdi33 stamp --url "$URL" --token-file "$WORK/token" --out "$WORK/out" "$WORK/in/invoice.xml"
grep -q '<tfd:TimbreFiscalDigital' "$WORK/out/invoice.xml"

# shellcheck disable=SC2086
$SUDO apt-get purge -y -q $PACKAGES
for p in $PACKAGES; do
  if dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "packages: $p is still installed" >&2; exit 1
  fi
done
[ ! -e /usr/bin/cfdi33 ] || { echo "packages: /usr/bin/cfdi33 left behind" >&2; exit 1; }
if ldconfig -p | grep -q "libcfdi33.so.1 "; then
  echo "packages: libcfdi33.so.1 still in the loader's cache" >&2; exit 1
fi
echo "packages: installed, ran and removed cleanly"
