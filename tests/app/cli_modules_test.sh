#!/usr/bin/env bash
# The libraries only some commands need are loaded by those commands alone, from modules beside
# the program; without its module such a command fails with one line that says so.
set -u
cli=$1
cd "$(dirname "$0")/../.."
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Keys, settings and reports of this run only.
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$HOME"

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# What a scan loads, as the dynamic loader reports it: nothing of mail, HTTP or the report view.
LD_DEBUG=files "$cli" scan --quiet --machine tests/fixtures/snapshots/full.json \
  --output "$scratch/scan.qvr" >/dev/null 2>"$scratch/loaded" || fail "scan failed"
for library in libcurl libxslt libxml2 quorvane-curl quorvane-xslt; do
  if grep -q "file=[^ ]*$library" "$scratch/loaded"; then
    fail "a scan loads $library"
  fi
done
"$cli" xml "$scratch/scan.qvr" --output "$scratch/report.xml" || fail "xml of the scan failed"

# The same program without its modules.
mkdir -p "$scratch/alone"
cp "$cli" "$(dirname "$cli")/quorvane.conf" "$scratch/alone/"
alone="$scratch/alone/$(basename "$cli")"

expect_missing() {  # expect_missing STATUS MODULE DESCRIPTION -- COMMAND...
  local status=$1 module=$2 description=$3
  shift 4
  "$@" >/dev/null 2>"$scratch/err"
  local actual=$?
  [ "$actual" -eq "$status" ] || fail "$description: exit $actual, expected $status"
  local said
  said=$(grep -c "a part of the program cannot be loaded: .*$module" "$scratch/err")
  [ "$said" -eq 1 ] || fail "$description: said $said times that the module is missing"
}

# A scan saves through the cryptography's module and shows its time through the locale module.
expect_missing 2 quorvane-crypto.so "a scan without the cryptography" -- \
  "$alone" scan --quiet --machine tests/fixtures/snapshots/full.json --output "$scratch/alone.qvr"
[ ! -e "$scratch/alone.qvr" ] || fail "a scan without the cryptography saved a report"
cp "$(dirname "$cli")/quorvane-crypto.so" "$scratch/alone/"
expect_missing 0 quorvane-icu.so "a scan without the locale data" -- \
  "$alone" scan --quiet --machine tests/fixtures/snapshots/full.json --output "$scratch/alone.qvr"
"$alone" xml "$scratch/alone.qvr" --output "$scratch/alone.xml" 2>/dev/null ||
  fail "the report of a scan without the locale data does not open"
grep -q '<Report_Time />' "$scratch/alone.xml" ||
  fail "a scan without the locale data shows a time"
expect_missing 1 quorvane-xslt.so "html without its module" -- \
  "$alone" html "$scratch/report.xml" --output "$scratch/view"
expect_missing 1 quorvane-curl.so "check-updates without its module" -- \
  "$alone" check-updates --server http://127.0.0.1:9

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "module checks passed"
