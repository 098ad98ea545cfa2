"""Writes the compile database clang-tidy reads: the build's entries for tracked sources, without
the precompiled header, which g++ writes in a form clang cannot read.

Usage: tidy_database.py BUILD_DATABASE OUTPUT_DATABASE TRACKED_FILE...
"""
import json
import os
import shlex
import sys


def without_precompiled_header(arguments):
    kept = []
    skip_next = False
    for argument in arguments:
        if skip_next:
            skip_next = False
        elif argument == "-include":
            skip_next = True
        elif argument != "-Winvalid-pch":
            kept.append(argument)
    return kept


def main(build_database, output_database, *tracked):
    tracked = {os.path.realpath(path) for path in tracked}
    with open(build_database, encoding="utf-8") as stream:
        entries = json.load(stream)
    kept = []
    for entry in entries:
        if os.path.realpath(os.path.join(entry["directory"], entry["file"])) not in tracked:
            continue
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        kept.append({"directory": entry["directory"], "file": entry["file"],
                     "arguments": without_precompiled_header(arguments)})
    partial = output_database + ".partial"
    with open(partial, "w", encoding="utf-8") as stream:
        json.dump(kept, stream, indent=1)
    os.replace(partial, output_database)


if __name__ == "__main__":
    main(*sys.argv[1:])
