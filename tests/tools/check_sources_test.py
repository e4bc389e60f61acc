#!/usr/bin/env python3
"""Runs tools/check_sources.py on a small tree of three engine modules and a
game folder, clean and with one fault planted at a time."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(REPO, "tools", "check_sources.py")

# render and physics both sit on core; the game links render only.
TREE = {
    "CMakeLists.txt": "add_subdirectory(engine)\nadd_subdirectory(games)\n",
    "engine/CMakeLists.txt": "add_subdirectory(core)\nadd_subdirectory(physics)\nadd_subdirectory(render)\n",
    "engine/core/CMakeLists.txt": "protoplay_library(engine_core)\n",
    "engine/physics/CMakeLists.txt": "protoplay_library(engine_physics LINKS engine_core)\n",
    "engine/render/CMakeLists.txt": "protoplay_library(engine_render\n  LINKS engine_core)  # one module below\n",
    "games/CMakeLists.txt": "protoplay_library(games LINKS engine_render)\n",
    "engine/core/object.h": "#pragma once\n\nstruct Object {};\n",
    "engine/physics/body.h": '#pragma once\n#include "engine/core/object.h"\n\nstruct Body : Object {};\n',
    "engine/render/camera.h": '#pragma once\n#include <vector>\n\n#include "engine/core/object.h"\n\nstruct Camera : Object {};\n',
    "engine/render/camera.cpp": '#include "engine/render/camera.h"\n\n#include "helper.h"\n',
    "engine/render/helper.h": "#pragma once\n",
    # core comes through render: a link of a link is a link.
    "games/board.cpp": '#include "engine/core/object.h"\n#include "engine/render/camera.h"\n',
}


class CheckSources(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        shutil.copy(os.path.join(REPO, ".clang-format"), self.root)
        for path, text in TREE.items():
            self.write(path, text)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def run_check(self):
        run = subprocess.run([sys.executable, SCRIPT, self.root], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()

    def test_clean_tree_passes(self):
        self.assertEqual(self.run_check(), (0, []))

    def test_each_planted_fault_fails_naming_its_place(self):
        cases = [
            ("core includes a module above it", "engine/core/object.h",
             '#pragma once\n#include "engine/render/camera.h"\n\nstruct Object {};\n',
             'engine/core/object.h:2: #include "engine/render/camera.h": goes against the module order: '
             "engine_core comes before engine_render"),
            ("render includes a module below it that it does not link", "engine/render/camera.cpp",
             '#include "engine/render/camera.h"\n\n#include "engine/physics/body.h"\n',
             'engine/render/camera.cpp:3: #include "engine/physics/body.h": engine_render does not link engine_physics'),
            ("a game reaches past its links", "games/board.cpp", '#include "engine/physics/body.h"\n',
             'games/board.cpp:1: #include "engine/physics/body.h": games does not link engine_physics'),
            ("a badly formatted line", "engine/physics/body.h",
             '#pragma once\n#include "engine/core/object.h"\n\nstruct Body : Object {  int  mass=1; };\n',
             "engine/physics/body.h:4:"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.setUp()
                self.write(path, text)
                code, lines = self.run_check()
                self.assertEqual(code, 1)
                self.assertTrue(lines, "no fault printed")
                self.assertTrue(all(l.startswith(expected) for l in lines), lines)


if __name__ == "__main__":
    unittest.main()
