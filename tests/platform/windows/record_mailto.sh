#!/bin/sh
# Stands in for the user's mail program under Wine: keeps the mailto: link it is handed in a
# file beside itself, written whole before it appears.
printf '%s\n' "$1" > "$0.link.part" && mv "$0.link.part" "$0.link"
