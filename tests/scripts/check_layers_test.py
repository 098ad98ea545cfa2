#!/usr/bin/env python3
"""The layer check on small trees made for each case, each a clean tree with a few files added,
and on the project's own tree."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

PROJECT = pathlib.Path(__file__).resolve().parent.parent.parent
CHECK = PROJECT / "scripts" / "check-layers"

# A tree with the project's shape and no problem: the implementations are the folders under
# platform/ with a CMakeLists.txt of their own.
CLEAN = {
    "base/Text.h": "#pragma once\n#include <string>\n",
    "report/Node.h": '#pragma once\n#include "base/Text.h"\n',
    "platform/wmi/Wmi.h": '#pragma once\n#include "report/Node.h"\n',
    "platform/posix/CMakeLists.txt": "",
    "platform/posix/Owner.h": "#pragma once\n#include <unistd.h>\n",
    "platform/linux/CMakeLists.txt": "",
    "platform/linux/Wmi.cpp": '#include "platform/wmi/Wmi.h"\n#include "platform/posix/Owner.h"\n'
                              "#include <sys/stat.h>\n",
    "platform/windows/CMakeLists.txt": "",
    "platform/windows/Wmi.cpp": '#include "platform/wmi/Wmi.h"\n#include <windows.h>\n',
    "platform/snapshot/CMakeLists.txt": "",
    "platform/snapshot/Machine.cpp": "#include <nlohmann/json.hpp>\n",
    "collect/Collect.h": '#pragma once\n#include "platform/wmi/Wmi.h"\n',
    "collect/Collect.cpp": '#include "Collect.h"\n#include "../report/Node.h"\n',
    "app/cli/Commands.h": '#pragma once\n#include "collect/Collect.h"\n',
    "app/cli/Main.cpp": '#include "Commands.h"\n#include "platform/linux/Wmi.cpp"\n'
                        "#include <CLI/CLI.hpp>\n",
    "app/gtk/View.cpp": '#include "collect/Collect.h"\n#include <gtk/gtk.h>\n',
    "tests/collect/CollectTest.cpp": '#include "app/cli/Commands.h"\n#include <gtest/gtest.h>\n',
    "bench/Bench.cpp": '#include "platform/linux/Wmi.cpp"\n#include <benchmark/benchmark.h>\n',
    "tests/fixtures/odd/Input.cpp": '#include "../../../app/cli/Commands.h"\n',
    "docs/notes.txt": '#include "app/cli/Commands.h"\n',
}

UPWARD = "collect includes app/cli, which is not below it"

# (name, files added to the clean tree, the lines the check prints).
CASES = [
    ("clean tree", {}, []),
    ("relative include upward", {
        "collect/Upward.cpp": '#include "../app/cli/Commands.h"\n',
    }, ["collect/Upward.cpp:1: " + UPWARD]),
    ("relative include from a subfolder to a sibling folder", {
        "platform/linux/parsers/Words.cpp": '#include "../../snapshot/Machine.cpp"\n',
    }, ["platform/linux/parsers/Words.cpp:1: platform/linux includes the implementation "
        "platform/snapshot"]),
    ("project header in angle brackets in a platform implementation", {
        "platform/linux/Reader.cpp": "#include <app/cli/Commands.h>\n#include <report/Node.h>\n",
    }, ["platform/linux/Reader.cpp:1: project header <app/cli/Commands.h> in angle brackets: "
        "the build finds project headers in quotes",
        "platform/linux/Reader.cpp:1: the implementation platform/linux includes app/cli",
        "platform/linux/Reader.cpp:2: project header <report/Node.h> in angle brackets: "
        "the build finds project headers in quotes"]),
    ("project header the build makes, named in angle brackets by its folder", {
        "collect/Version.cpp": "#include <app/cli/Version.h>\n",
    }, ["collect/Version.cpp:1: project header <app/cli/Version.h> in angle brackets: "
        "the build finds project headers in quotes",
        "collect/Version.cpp:1: " + UPWARD]),
    ("header the build makes, in a lower layer's folder", {
        "collect/Version.cpp": '#include "report/Version.h"\n',
    }, []),
    (".hpp file with an upward include", {
        "collect/Table.hpp": '#include "app/cli/Commands.h"\n',
    }, ["collect/Table.hpp:1: " + UPWARD]),
    (".inc file with an upward include", {
        "collect/Rows.inc": '  #  include "../app/cli/Commands.h"\n',
    }, ["collect/Rows.inc:1: " + UPWARD]),
    ("other C and C++ kinds", {
        "collect/a.c": '#include "app/cli/Commands.h"\n',
        "collect/b.ipp": '#include "app/cli/Commands.h"\n',
        "collect/c.H": '#include "app/cli/Commands.h"\n',
        "collect/d.h.in": '#include "app/cli/Commands.h"\n',
    }, ["collect/a.c:1: " + UPWARD, "collect/b.ipp:1: " + UPWARD, "collect/c.H:1: " + UPWARD,
        "collect/d.h.in:1: " + UPWARD]),
    ("file of another name read because a source includes it", {
        "collect/Uses.cpp": '#include "Rows.def"\n',
        "collect/Rows.def": '#include "app/cli/Commands.h"\n',
    }, ["collect/Rows.def:1: " + UPWARD]),
    ("include spelt in the other ways the compiler reads", {
        "collect/Split.cpp": '#include \\\n  "../app/cli/Commands.h"\n'
                             '%:include "app/cli/Commands.h"\n'
                             '# /* the program */ include "app/cli/Commands.h"\n'
                             '#include_next "app/cli/Commands.h"\n',
    }, ["collect/Split.cpp:1: " + UPWARD, "collect/Split.cpp:3: " + UPWARD,
        "collect/Split.cpp:4: " + UPWARD, "collect/Split.cpp:5: " + UPWARD]),
    ("include through a macro", {
        "collect/Pick.cpp": "#define HEADER(x) #x\n#include COLLECT_HEADER\n"
                            "#include HEADER(app/cli/Commands.h)\n",
    }, ["collect/Pick.cpp:2: include through a macro (COLLECT_HEADER) cannot be checked",
        "collect/Pick.cpp:3: include through a macro (HEADER(app/cli/Commands.h)) cannot be "
        "checked"]),
    ("folders the check does not list", {
        "freedesktop/Entry.cpp": '#include "base/Text.h"\n',
        "freedesktop/Entry.h": "#pragma once\n",
        "newfolder/a.cpp": "",
        "app/other/b.cpp": "",
        "top.cpp": "",
        "collect/Desktop.cpp": '#include "freedesktop/Entry.h"\n',
    }, ["app/other/b.cpp:1: folder app/other has no layer",
        "collect/Desktop.cpp:1: collect includes freedesktop/Entry.h, which is in no layer",
        "freedesktop/Entry.cpp:1: folder freedesktop has no layer",
        "newfolder/a.cpp:1: folder newfolder has no layer",
        "top.cpp:1: folder . has no layer"]),
    ("new implementation folder: system headers and the POSIX helpers", {
        "platform/desktop/CMakeLists.txt": "",
        "platform/desktop/Portal.cpp": '#include <gio/gio.h>\n#include "platform/posix/Owner.h"\n',
    }, []),
    ("new interface folder: no system header", {
        "platform/desktop/Portal.h": "#include <gio/gio.h>\n",
    }, ["platform/desktop/Portal.h:1: system header <gio/gio.h> outside the platform "
        "implementations"]),
    ("implementations apart from POSIX", {
        "platform/windows/Files.cpp": '#include "platform/posix/Owner.h"\n',
        "platform/snapshot/Files.cpp": '#include "../posix/Owner.h"\n',
    }, ["platform/snapshot/Files.cpp:1: platform/snapshot includes the implementation "
        "platform/posix",
        "platform/windows/Files.cpp:1: platform/windows includes the implementation "
        "platform/posix"]),
    ("layer includes an implementation", {
        "collect/Direct.cpp": '#include "platform/linux/Wmi.cpp"\n',
    }, ["collect/Direct.cpp:1: collect includes the implementation platform/linux"]),
    ("system header in quotes", {
        "collect/Stat.cpp": '#include "sys/stat.h"\n#include "unistd.h"\n',
    }, ["collect/Stat.cpp:1: system header <sys/stat.h> outside the platform implementations",
        "collect/Stat.cpp:2: system header <unistd.h> outside the platform implementations"]),
    ("product includes test code", {
        "tests/support/Fake.h": "#pragma once\n",
        "collect/Faked.cpp": '#include "tests/support/Fake.h"\n',
    }, ["collect/Faked.cpp:1: collect includes tests, which is outside the product"]),
    ("include that leaves the tree", {
        "collect/Out.cpp": '#include "../../elsewhere/app/cli/Commands.h"\n',
    }, ["collect/Out.cpp:1: system header <../../elsewhere/app/cli/Commands.h> outside the "
        "platform implementations"]),
    ("ignored files are not read", {
        ".gitignore": "/build/\n",
        "build/Generated.cpp": '#include "../app/cli/Commands.h"\n',
    }, []),
]


def make_tree(root, files):
    for path, text in files.items():
        target = root / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")
    # Nothing committed: the check reads new files that are not ignored as well.
    subprocess.run(["git", "init", "-q", str(root)], check=True)


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), "--root", str(root)],
                          capture_output=True, text=True, check=False)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, added, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                make_tree(root, {**CLEAN, **added})
                result = run_check(root)
                self.assertEqual(result.stdout.splitlines(), expected, result.stderr)
                self.assertEqual(result.returncode, 1 if expected else 0, result.stderr)

    def test_project_tree(self):
        result = run_check(PROJECT)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
