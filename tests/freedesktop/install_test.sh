#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives the desktop what it needs to list the program and
# open a report on a double-click: a valid menu entry, the icon in the theme's sizes and a MIME
# type that knows report files by name and by their first bytes.
# Usage: install_test.sh BUILD_FOLDER QUORVANE_CLI
set -u
build=$1
cli=$2
cd "$(dirname "$0")/../.."
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Keys and settings of this run only; the desktop sees only the new prefix and the system.
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$HOME"
unset DESTDIR

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

prefix="$scratch/prefix"
share="$prefix/share"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }

entry="$share/applications/quorvane.desktop"
types="$share/mime/packages/quorvane-report.xml"
for file in "$entry" "$types" "$prefix/bin/quorvane-cli" "$prefix/bin/quorvane.conf"; do
  [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done

# The icons: each size in its own folder, for the program and for its report files.
for size in 16 32 48 64 128 256; do
  for icon in apps/quorvane.png mimetypes/application-x-quorvane-report.png; do
    png="$share/icons/hicolor/${size}x${size}/$icon"
    if [ ! -f "$png" ]; then
      fail "not installed: hicolor/${size}x${size}/$icon"
      continue
    fi
    # Width and height from the PNG header, big-endian at bytes 16 and 20.
    dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dimensions" = "${size}x${size}" ] || fail "hicolor/${size}x${size}/$icon is $dimensions"
  done
done

# The menu entry.
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" >"$scratch/validate.log" 2>&1 ||
    { cat "$scratch/validate.log"; fail "desktop-file-validate refuses the entry"; }
else
  echo "desktop-file-validate is not installed (desktop-file-utils): entry checked by its keys only"
fi
for line in "Type=Application" "Exec=quorvane %f" "Icon=quorvane" \
            "MimeType=application/x-quorvane-report;" "Categories=Utility;System;"; do
  grep -qxF "$line" "$entry" || fail "the entry lacks $line"
done
for language in "" "[de]" "[fr]" "[ja]" "[zh_CN]" "[es]"; do
  awk -F= -v key="Comment$language" '$1 == key && $2 != "" { found = 1 } END { exit !found }' \
    "$entry" || fail "the entry has no Comment$language"
done

# The MIME type: well-formed, the type of *.qvr, and a magic that matches a report the program
# writes (the first bytes of every report file under the shipped password).
if command -v xmllint >/dev/null 2>&1; then
  xmllint --noout "$types" || fail "the MIME type is not well-formed XML"
fi
"$cli" encrypt samples/report.xml --output "$scratch/report.qvr" >/dev/null ||
  fail "encrypt failed"
python3 - "$types" "$scratch/report.qvr" <<'PY' || fail "the MIME type does not describe report files"
import sys
import xml.etree.ElementTree as ET
ns = {'m': 'http://www.freedesktop.org/standards/shared-mime-info'}
root = ET.parse(sys.argv[1]).getroot()
types = root.findall('m:mime-type', ns)
assert [t.get('type') for t in types] == ['application/x-quorvane-report'], 'one type expected'
mime = types[0]
assert [g.get('pattern') for g in mime.findall('m:glob', ns)] == ['*.qvr'], 'glob *.qvr expected'
languages = {c.get('{http://www.w3.org/XML/1998/namespace}lang') for c in mime.findall('m:comment', ns)}
assert languages == {None, 'de', 'fr', 'ja', 'zh_CN', 'es'}, f'comments in {languages}'
values = [bytes(int(b, 16) for b in m.get('value').split('\\x')[1:])
          for m in mime.findall('m:magic/m:match', ns)]
assert values and all(m.get('type') == 'string' and m.get('offset') == '0'
                      for m in mime.findall('m:magic/m:match', ns))
report = open(sys.argv[2], 'rb').read()
assert any(report.startswith(v) for v in values), 'no magic matches ' + report[:10].hex()
PY

# What the desktop makes of it, where GLib's tool is there: a report is of the type by its name
# and, renamed, by its first bytes, and the program is the one that opens it.
if command -v gio >/dev/null 2>&1 && command -v update-mime-database >/dev/null 2>&1; then
  export XDG_DATA_DIRS="$share:/usr/local/share:/usr/share"
  cp "$scratch/report.qvr" "$scratch/report-without-extension"
  for file in "$scratch/report.qvr" "$scratch/report-without-extension"; do
    type=$(gio info -a standard::content-type "$file" | sed -n 's/.*content-type: //p')
    [ "$type" = application/x-quorvane-report ] || fail "$(basename "$file") is of type '$type'"
  done
  # GLib offers only entries whose program it finds on the PATH: the installed one, else a
  # stand-in, since the association is what is checked here.
  mkdir -p "$scratch/path"
  printf '#!/bin/sh\n' >"$scratch/path/quorvane"
  chmod +x "$scratch/path/quorvane"
  PATH="$prefix/bin:$PATH:$scratch/path" gio mime application/x-quorvane-report |
    grep -q quorvane.desktop ||
    fail "no application opens application/x-quorvane-report"
else
  echo "gio or update-mime-database is missing: the desktop's view is not checked"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "installed desktop files are complete"
