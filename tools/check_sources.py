#!/usr/bin/env python3
"""Checks the sources of a protoplay tree before anything is built.

Includes: every "folder/..." include in a library's sources must name a file
of the same library or of one it links, directly or through the libraries
those link. The libraries, their folders and their links are read from the
CMake files (protoplay_library, and the one executable of a folder), in the
order CMake declares them, which is the order links may point down.

Format: every C++ source and header must be left as it is by clang-format
with the tree's .clang-format.

Usage: check_sources.py [ROOT] [--no-format]. Prints one line per fault and
exits 1 if there is any.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

SKIP_DIRS = {".git", ".cache"}
SOURCE_EXTS = (".cpp", ".h")
CALL = re.compile(r"\b(protoplay_library|add_executable|target_link_libraries|add_subdirectory)\s*\(([^)]*)\)", re.S)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINKS", "SOURCES"}


class Library:
    def __init__(self, name, folder, index):
        self.name, self.folder, self.index = name, folder, index
        self.links = []


def skipped(name):
    return name in SKIP_DIRS or name.startswith("build")


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def read_libraries(root):
    """Libraries in declaration order, following add_subdirectory from the root."""
    libraries = {}
    links = []  # (target, words) seen anywhere, resolved once all are known
    counter = [0]

    def visit(folder):
        path = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.isfile(path):
            return
        with open(path, encoding="utf-8") as f:
            text = strip_comments(f.read())
        declared = []  # (name, place in the declaration order)
        for kind, body in CALL.findall(text):
            words = body.split()
            if not words:
                continue
            if kind == "add_subdirectory":
                visit(os.path.normpath(os.path.join(folder, words[0])))
            elif kind in ("protoplay_library", "add_executable"):
                if "${" in words[0]:
                    continue  # made by a CMake function, as the test programs are
                declared.append((words[0], counter[0]))
                counter[0] += 1
                rest = words[1:]
                if kind == "protoplay_library" and "LINKS" in rest:
                    after = rest[rest.index("LINKS") + 1 :]
                    stop = next((i for i, w in enumerate(after) if w in KEYWORDS), len(after))
                    links.append((words[0], after[:stop]))
            elif kind == "target_link_libraries":
                links.append((words[0], words[1:]))
        # A folder belongs to its library only when it declares exactly one
        # (the benchmark folder declares several and is not checked).
        if len(declared) == 1:
            name, index = declared[0]
            libraries[name] = Library(name, "" if folder == "." else folder, index)

    visit(".")
    for target, words in links:
        if target in libraries:
            libraries[target].links += [w for w in words if w in libraries and w != target]
    return libraries


def reachable(library, libraries):
    seen, stack = set(), [library.name]
    while stack:
        for dep in libraries[stack.pop()].links:
            if dep not in seen:
                seen.add(dep)
                stack.append(dep)
    return seen


def owner(relpath, by_folder):
    """The library of the deepest folder holding relpath, or None."""
    folder = os.path.dirname(relpath)
    while True:
        if folder in by_folder:
            return by_folder[folder]
        if not folder:
            return None
        folder = os.path.dirname(folder)


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not skipped(d))
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXTS):
                yield os.path.relpath(os.path.join(dirpath, name), root)


def check_includes(root, libraries):
    by_folder = {lib.folder: lib for lib in libraries.values() if lib.folder}
    faults = []
    for rel in sources(root):
        lib = owner(rel, by_folder)
        if lib is None:
            continue
        allowed = reachable(lib, libraries)
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if not os.path.isfile(os.path.join(root, target)):
                continue  # a file beside the includer, or not one of ours
            dep = owner(target, by_folder)
            if dep is None or dep is lib or dep.name in allowed:
                continue
            line = text.count("\n", 0, match.start()) + 1
            if dep.index > lib.index:
                why = f"goes against the module order: {lib.name} comes before {dep.name}"
            else:
                why = f"{lib.name} does not link {dep.name}"
            faults.append(f'{rel}:{line}: #include "{target}": {why}')
    return faults


def check_format(root):
    tool = shutil.which("clang-format-14") or shutil.which("clang-format")
    if not tool:
        return ["clang-format-14 is not installed"]
    files = list(sources(root))
    faults = []
    for i in range(0, len(files), 200):
        batch = files[i : i + 200]
        run = subprocess.run(
            [tool, "--dry-run", "--Werror", "--style=file", *batch], cwd=root, capture_output=True, text=True
        )
        if run.returncode != 0:
            # One line per place clang-format would change.
            faults += [l for l in run.stderr.splitlines() if ": error: " in l]
            if not faults:
                faults.append(run.stderr.strip() or "clang-format failed")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--no-format", action="store_true", help="check the includes only")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    libraries = read_libraries(root)
    if not libraries:
        print(f"{root}: no libraries declared in its CMake files", file=sys.stderr)
        return 1
    faults = check_includes(root, libraries)
    if not args.no_format:
        faults += check_format(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} source fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
