#!/usr/bin/python3
# Starts the installed Orca screen reader for a test, with three changes to how it runs:
# its debug file is written line by line, so the test reads what Orca said as it says it
# (Orca itself writes it in blocks); Orca sees no other screen reader of this user, so
# neither refuses to start nor replaces one on the user's desktop (this one lives on the
# test's private buses); and what Orca says goes to its debug file only, not on to a
# speech synthesizer. No one listens to the synthesizer of a test machine, and Orca
# waits on it inside its handling of every key: speech-dispatcher, asked to stop a word
# it had begun 6 ms before, once kept Orca (and the key it was handling, with everything
# behind it) waiting for 29 seconds.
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

from orca import speech  # noqa: E402  (after Orca's own path setup)


def _no_speech_server():
    # Orca logs each utterance ("SPEECH OUTPUT") before it hands it to a server; with
    # none it only logs.
    speech.debug.println(speech.debug.LEVEL_INFO, "SPEECH: Not available (test run)", True)


speech.init = _no_speech_server
orca["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(orca["main"]())
