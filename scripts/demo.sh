#!/bin/sh
# make demo: the whole flow through the cfdi33 tool against a local sandbox.
# Usage: scripts/demo.sh BUILD_DIR
set -eu

BUILD=${1:?usage: demo.sh BUILD_DIR}
HERE=$(cd "$(dirname "$0")/.." && pwd)
CLI="$BUILD/tools/cli/cfdi33"
SANDBOX="$BUILD/tools/sandbox/cfdi33-sandbox"
FIXTURES=${CFDI33_FIXTURES_DIR:-$HERE/testdata}
CSD="$FIXTURES/csd"
for program in "$CLI" "$SANDBOX"; do
  [ -x "$program" ] || { echo "demo: $program is missing; run make build first" >&2; exit 1; }
done

WORK=$(mktemp -d)
SANDBOX_PID=""
cleanup() {
  if [ -n "$SANDBOX_PID" ]; then kill "$SANDBOX_PID" 2>/dev/null || true; wait "$SANDBOX_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

say() { printf '\n== %s\n' "$*"; }
run() {
  printf '$ cfdi33'; for a in "$@"; do printf ' %s' "$a"; done; printf '\n'
  "$CLI" "$@" || { status=$?; echo "demo: step failed with exit code $status" >&2; exit "$status"; }
}
# A step that must be refused: it succeeds only when the command fails.
run_refused() {
  printf '$ cfdi33'; for a in "$@"; do printf ' %s' "$a"; done; printf '\n'
  status=0
  "$CLI" "$@" || status=$?
  [ "$status" -ne 0 ] || { echo "demo: this step should have been refused" >&2; exit 1; }
  echo "(refused with exit code $status, as it should be)"
}

say "Start the sandbox service on 127.0.0.1 with a token file"
printf 'demo-token-%s\n' "$$" > "$WORK/token"
mkfifo "$WORK/sandbox.out"
"$SANDBOX" --listen 127.0.0.1:0 --token-file "$WORK/token" --stamp-cert-out "$WORK/stamp-cert.pem" > "$WORK/sandbox.out" &
SANDBOX_PID=$!
exec 3< "$WORK/sandbox.out"
read -r URL <&3
case "$URL" in http://127.0.0.1:*|https://127.0.0.1:*) ;; *) echo "demo: the sandbox printed no URL" >&2; exit 1;; esac
echo "sandbox listening at $URL (pid $SANDBOX_PID)"

# Connection settings for every call below; the token stays in its file.
export CFDI33_URL="$URL"
TOKEN="--token-file=$WORK/token"
cp "$CSD/password.txt" "$WORK/password"

say "Inspect the issuer's CSD and check that key and password fit"
run cert "$CSD/EKU9003173C9_30001000000500003416.cer" --key "$CSD/EKU9003173C9_30001000000500003416.key" --password-file "$WORK/password"

CER="$CSD/EKU9003173C9_30001000000500003416.cer"
KEY="$CSD/EKU9003173C9_30001000000500003416.key"
mkdir -p "$WORK/unsealed" "$WORK/in"
# The invoices are dated now in central Mexico time (UTC-06:00 all year), a
# minute back: a service stamps only documents of the last 72 hours.
FECHA=$(date -u -d '-6 hours -1 minute' +%Y-%m-%dT%H:%M:%S)
UNSEAL='s/ \(Sello\|Certificado\|NoCertificado\)="[^"]*"//g'
# Unsealed invoices: the CFDI 4.0 sample without Sello, Certificado and NoCertificado.
sed -e "$UNSEAL" -e "s/ Fecha=\"[^\"]*\"/ Fecha=\"$FECHA\"/" \
  "$FIXTURES/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml" > "$WORK/unsealed/invoice-40.xml"
# An invoice to CACX7605101P8 above the acceptance threshold: its cancellation needs the
# receiver's answer. Its name and fiscal postal code are the registry's.
sed -e 's/Folio="0000123456"/Folio="DEMO-2"/' -e 's/Rfc="COSC8001137NA"/Rfc="CACX7605101P8"/' \
  -e 's/Nombre="Carlos Cortés Soto"/Nombre="XOCHILT CASAS CHAVEZ"/' \
  -e 's/DomicilioFiscalReceptor="52000"/DomicilioFiscalReceptor="36257"/' \
  "$WORK/unsealed/invoice-40.xml" > "$WORK/unsealed/invoice-to-cacx.xml"
# The CFDI 3.3 sample carries a stamp of its own that is not genuine: dropped, and
# the invoice dated now and sealed again.
sed -e 's#<tfd:TimbreFiscalDigital[^>]*/>##' -e "$UNSEAL" -e "s/ Fecha=\"[^\"]*\"/ Fecha=\"$FECHA\"/" \
  "$FIXTURES/cfdi/cfdi33-sealed-EKU9003173C9.xml" > "$WORK/unsealed/invoice-33.xml"

say "Seal them with the issuer's test CSD (each is checked first)"
run seal --cert "$CER" --key "$KEY" --password-file "$WORK/password" "$WORK/unsealed/invoice-40.xml" -o "$WORK/in/invoice-40.xml"
run seal --cert "$CER" --key "$KEY" --password-file "$WORK/password" "$WORK/unsealed/invoice-to-cacx.xml" -o "$WORK/in/invoice-to-cacx.xml"
run seal --cert "$CER" --key "$KEY" --password-file "$WORK/password" "$WORK/unsealed/invoice-33.xml" -o "$WORK/in/invoice-33.xml"
run verify "$WORK/in/invoice-40.xml"

say "Check them as the stamping service will: schema, seal and certificate, dates, the CFDI 4.0 rules"
run validate --registry "$HERE/tools/sandbox/data/rfc-registry.csv" "$WORK/in"

say "An invoice dated a week ago: seal refuses to sign it, no service would stamp it"
WEEK_AGO=$(date -u -d '-6 hours -7 days' +%Y-%m-%dT%H:%M:%S)
sed "s/ Fecha=\"[^\"]*\"/ Fecha=\"$WEEK_AGO\"/" "$WORK/unsealed/invoice-40.xml" > "$WORK/unsealed-old.xml"
run_refused seal --cert "$CER" --key "$KEY" --password-file "$WORK/password" "$WORK/unsealed-old.xml" -o "$WORK/old.xml"

say "Stamp them, with the CFDI 3.3 invoice"
run stamp "$TOKEN" --jobs 3 --out "$WORK/stamped" "$WORK/in/invoice-40.xml" "$WORK/in/invoice-33.xml" "$WORK/in/invoice-to-cacx.xml"

say "Verify the stamped invoice: its seal, and the stamp with the sandbox's stamping certificate"
run verify --stamp-cert "$WORK/stamp-cert.pem" "$WORK/stamped/invoice-40.xml"

say "A copy whose receiver's name was changed after sealing: the sandbox refuses it"
mkdir -p "$WORK/edited"
sed 's/Nombre="Carlos Cortés Soto"/Nombre="Carlos Cortes Soto"/' "$WORK/in/invoice-40.xml" > "$WORK/edited/invoice-40.xml"
run_refused verify "$WORK/edited/invoice-40.xml"
run_refused stamp "$TOKEN" --out "$WORK/stamped-edited" "$WORK/edited/invoice-40.xml"

say "Run it again: documents already stamped in --out are skipped"
run stamp "$TOKEN" --out "$WORK/stamped" "$WORK/in/invoice-40.xml" "$WORK/in/invoice-33.xml" "$WORK/in/invoice-to-cacx.xml"

UUID=$(sed -n 's/.*<tfd:TimbreFiscalDigital[^>]* UUID="\([^"]*\)".*/\1/p' "$WORK/stamped/invoice-to-cacx.xml")
echo "the invoice to CACX7605101P8 got UUID $UUID"

say "Look up RFCs in the taxpayer registry"
run rfc "$TOKEN" EKU9003173C9 CACX7605101P8 'H&E951128469'

say "Exchange rate of a currency on a date"
run exchange-rate "$TOKEN" --currency USD --date 2024-01-15

say "Current date and time at a postal code"
run postal-date "$TOKEN" 32000

say "Status of the stamped invoice before the cancellation"
run status "$TOKEN" "$WORK/stamped/invoice-to-cacx.xml"

say "The issuer signs a cancellation request (reason 02) with its CSD"
run sign-cancel --cert "$CSD/EKU9003173C9_30001000000500003416.cer" --key "$CSD/EKU9003173C9_30001000000500003416.key" \
  --password-file "$WORK/password" --uuid "$UUID" --reason 02 --output "$WORK/cancel.xml"

say "Send it: the receiver has to accept, so the cancellation is in process"
run cancel "$TOKEN" "$WORK/cancel.xml"

say "The receiver lists the requests waiting for its answer"
run pending "$TOKEN" CACX7605101P8

say "The receiver signs its acceptance with its own CSD"
run sign-answer --cert "$CSD/CACX7605101P8_30001000000400002451.cer" --key "$CSD/CACX7605101P8_30001000000400002451.key" \
  --password-file "$WORK/password" --uuid "$UUID" --accept --pac-rfc SBX010101AB1 --output "$WORK/answer.xml"

say "Send the answer"
run answer "$TOKEN" "$WORK/answer.xml"

say "Status after the acceptance"
run status "$TOKEN" "$WORK/stamped/invoice-to-cacx.xml"

say "Done: every step succeeded"
