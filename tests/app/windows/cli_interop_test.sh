#!/usr/bin/env bash
# Reports cross between the two programs: a report file quorvane-cli.exe saves under Wine opens
# with the Linux quorvane-cli and the other way round, and both make the same report view of one
# text. cli_interop_test.sh WINDOWS_CLI LINUX_CLI WINE_PREFIX
set -u
windows_cli=$1
linux_cli=$2
prefix=$3
cd "$(dirname "$0")/../../.."
root=$PWD
if [ ! -x "$linux_cli" ]; then
  echo "FAIL: no Linux program at $linux_cli (build quorvane-cli in the native build first)"
  exit 1
fi
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
windows() {  # the Windows program under Wine; Unix paths reach it through drive Z:
  "$root/cmake/run-under-wine" "$prefix" "$windows_cli" "$@"
}
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
# Whether two report texts are the same but for the zone named after the report's time, which
# each program shows in its own system's words.
same_report() {
  local zoneless='s/(<Report_Time Value="[^"]*) [^" ]+"/\1"/'
  cmp -s <(sed -E "$zoneless" "$1") <(sed -E "$zoneless" "$2")
}

# Saved by the Linux program, read by the Windows one.
"$linux_cli" scan --machine samples/every-maker-product.json --quiet --output "$scratch/linux.qvr" \
  --xml "$scratch/linux.xml" >/dev/null || fail "Linux scan"
windows xml "Z:$scratch/linux.qvr" --output "Z:$scratch/linux-read-by-windows.xml" 2>/dev/null ||
  fail "the Windows program refused the Linux report file"
same_report "$scratch/linux.xml" "$scratch/linux-read-by-windows.xml" ||
  fail "the Windows program read another text from the Linux report file"

# Saved by the Windows program, read by the Linux one.
windows scan --machine "Z:$root/samples/every-maker-product.json" --quiet \
  --output "Z:$scratch/windows.qvr" --xml "Z:$scratch/windows.xml" >/dev/null 2>&1 ||
  fail "Windows scan"
"$linux_cli" xml "$scratch/windows.qvr" --output "$scratch/windows-read-by-linux.xml" ||
  fail "the Linux program refused the Windows report file"
same_report "$scratch/windows.xml" "$scratch/windows-read-by-linux.xml" ||
  fail "the Linux program read another text from the Windows report file"
version=$("$linux_cli" get "$scratch/windows.qvr" _/Report/QVR_Version/Value)
[ "$version" = "2" ] || fail "the Windows report file's version is '$version'"

# One report text, one report view.
"$linux_cli" html samples/report.xml --output "$scratch/linux-view" >/dev/null ||
  fail "Linux html"
windows html samples/report.xml --output "Z:$scratch/windows-view" >/dev/null 2>&1 ||
  fail "Windows html"
diff -r "$scratch/linux-view" "$scratch/windows-view" >/dev/null ||
  fail "the report views differ: $(diff -rq "$scratch/linux-view" "$scratch/windows-view" | head -3)"

exit $((failures > 0))
