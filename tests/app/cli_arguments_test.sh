#!/usr/bin/env bash
# Runs the built program with good and bad arguments and checks exit statuses and output.
set -u
cli=$1
cd "$(dirname "$0")/../.."
failures=0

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

exit $((failures > 0))
