#!/usr/bin/env bash
# Runs the built program with good and bad arguments and checks exit statuses and output.
set -u
cli=$1
cd "$(dirname "$0")/../.."
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Keys and settings of this run only.
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"

expect() {  # expect STATUS DESCRIPTION -- COMMAND...
  local status=$1 description=$2
  shift 3
  "$@" >/dev/null 2>&1
  local actual=$?
  if [ "$actual" -ne "$status" ]; then
    echo "FAIL: $description: exit $actual, expected $status"
    failures=$((failures + 1))
  fi
}

expect 2 "no subcommand" -- "$cli"
expect 2 "unknown subcommand" -- "$cli" frobnicate
expect 2 "xml without FILE" -- "$cli" xml
expect 2 "get without PATH" -- "$cli" get samples/report.xml
expect 2 "unknown option" -- "$cli" xml samples/report.xml --bogus
expect 0 "help" -- "$cli" --help
expect 0 "xml of the sample" -- "$cli" xml samples/report.xml
expect 2 "missing file" -- "$cli" xml samples/does-not-exist.xml

value=$("$cli" get samples/report.xml _/Report/QVR_Version/Value)
[ "$value" = "2" ] || { echo "FAIL: get printed '$value'"; failures=$((failures + 1)); }

lines=$("$cli" xml samples/report.xml 2>/dev/null | wc -l)
[ "$lines" -gt 10 ] || { echo "FAIL: xml printed $lines lines"; failures=$((failures + 1)); }

expect 2 "unknown language" -- "$cli" --lang 1046 xml samples/report.xml
expect 0 "language after the subcommand" -- "$cli" xml samples/report.xml --lang 1041
expect 2 "encrypt without --output" -- "$cli" encrypt samples/report.xml
expect 2 "send without FILE" -- "$cli" send
expect 2 "send with an invalid e-mail address" -- "$cli" send samples/report.xml --email ann@@example.com

"$cli" encrypt samples/report.xml --output "$scratch/r.qvr" || { echo "FAIL: encrypt"; failures=$((failures + 1)); }
value=$("$cli" get "$scratch/r.qvr" _/Report/Wrkst_Name/Value)
[ "$value" = "build-host.example.net" ] || { echo "FAIL: get on .qvr printed '$value'"; failures=$((failures + 1)); }

: > "$scratch/empty.qvr"
message=$("$cli" --lang 1031 decrypt "$scratch/empty.qvr" 2>&1 >/dev/null)
status=$?
case "$status:$message" in
  "2:Veltrona Quorvane Standard: "*besch*) ;;
  *) echo "FAIL: German message for an empty report file: exit $status, '$message'"; failures=$((failures + 1)) ;;
esac

exit $((failures > 0))
