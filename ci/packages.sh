#!/bin/sh
# Builds the Debian packages, installs them as a user would, runs the installed
# tool and one stamp through the installed sandbox, and removes them again.
#   ci/packages.sh [BUILD_DIR]   (default build-ci; built if missing)
. "$(dirname "$0")/common.sh"
BUILD=${1:-build-ci}
PACKAGES="cfdi33-tools libcfdi33-dev libcfdi33-1"

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The same configuration as ci/build-and-test.sh, so its build is reused.
make package BUILD_DIR="$BUILD" JOBS="$JOBS" WERROR=ON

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
$SUDO apt-get install -y -q "$WORK"/*.deb

/usr/bin/cfdi33 --version

printf 'ci-token-%s\n' "$$" > "$WORK/token"
mkfifo "$WORK/sandbox.out"
/usr/bin/cfdi33-sandbox --listen 127.0.0.1:0 --token-file "$WORK/token" > "$WORK/sandbox.out" &
SANDBOX_PID=$!
exec 3< "$WORK/sandbox.out"
read -r URL <&3
mkdir "$WORK/in" "$WORK/out"
cp testdata/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml "$WORK/in/invoice.xml"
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
echo "packages: installed, ran and removed cleanly"
