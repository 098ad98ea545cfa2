#!/usr/bin/env bash
# quorvane-cli.exe's messages come in the user's language as Windows gives it (under Wine, from
# the locale Wine starts in), unless --lang says otherwise. cli_language_test.sh CLI
set -u
cli=$1
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/empty.qvr"

expect_message() {  # expect_message LOCALE MESSAGE-START [OPTIONS...]
  local locale=$1 start=$2
  shift 2
  local message
  message=$(LC_ALL=$locale "$cli" "$@" decrypt "$scratch/empty.qvr" 2>&1 >/dev/null |
    grep -v -e '^wine' -e 'setlocale: LC_ALL')
  case "$message" in
    "$start"*) ;;
    *) echo "FAIL: $locale $*: '$message'"; failures=$((failures + 1)) ;;
  esac
}

expect_message de_DE.UTF-8 "Veltrona Quorvane Standard: Der Bericht konnte nicht geöffnet werden."
expect_message fr_FR.UTF-8 "Veltrona Quorvane Standard: Impossible d'ouvrir le rapport."
expect_message fr_FR.UTF-8 "Veltrona Quorvane Standard: Failed to open report." --lang 1033

exit $((failures > 0))
