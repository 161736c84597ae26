#!/usr/bin/env python3
"""Compiles every translation unit of a configured and built tree with clang++ -fsyntax-only.

Reads the build's compile_commands.json (the build must have run once, for the generated moc
files), swaps the compiler for clang++ and checks each unit without generating code, so the
tree is proven to build with clang as well as with the compiler that configured it.

    scripts/check-clang.py [build folder] [jobs]
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# Options of the configuring compiler or of object output that a syntax check has no use for.
DROPPED = {"-MD", "-c", "-Wno-maybe-uninitialized"}
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT"}


def clang_command(command):
    args = shlex.split(command)
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out = [os.environ.get("CLANGXX", "clang++"), "-fsyntax-only"]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in DROPPED_WITH_VALUE:
            skip = True
        elif arg not in DROPPED:
            out.append(arg)
    return out


def check(entry):
    done = subprocess.run(clang_command(entry["command"]), cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], done.returncode, done.stderr


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    failed = 0
    with ThreadPoolExecutor(jobs) as pool:
        for name, code, errors in pool.map(check, entries):
            if code != 0:
                failed += 1
                print(f"FAILED {name}\n{errors}", flush=True)
    print(f"clang syntax check: {len(entries) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
