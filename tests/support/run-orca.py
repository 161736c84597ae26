#!/usr/bin/python3
# Starts the installed Orca screen reader for a test, with two changes to how it runs:
# its debug file is written line by line, so the test reads what Orca said as it says it
# (Orca itself writes it in blocks); and Orca sees no other screen reader of this user,
# so neither refuses to start nor replaces one on the user's desktop (this one lives on
# the test's private buses).
#
#   run-orca.py [orca arguments...]
import builtins
import runpy
import sys

ORCA = "/usr/bin/orca"

_open = builtins.open


def _open_by_line(file, mode="r", buffering=-1, *args, **kwargs):
    if buffering == -1 and "b" not in mode and any(m in mode for m in "wax+"):
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_by_line
sys.argv = [ORCA] + sys.argv[1:]
orca = runpy.run_path(ORCA, run_name="orca_for_tests")
orca["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(orca["main"]())
