#!/usr/bin/python3
# Listens on the desktop's accessibility bus as a screen reader does, for the tests that
# need Qt's bridge to hand keys through the accessibility registry: it asks for focus
# events (an application with a listener sends its events and its keys that way) and
# for every key press, which it prints ("key <name>") and lets through after
# `delay-ms`, as a screen reader takes a moment over each key. Prints "listening" once
# it is registered.
#
#   atspi-keys.py [delay-ms]
import sys
import time

import pyatspi


def main():
    delay = int(sys.argv[1]) / 1000.0 if len(sys.argv) > 1 else 0.0

    def on_key(event):
        print("key %s" % event.event_string, flush=True)
        if delay > 0:
            time.sleep(delay)
        return False

    def on_focus(event):
        pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(),
                                               kind=(pyatspi.KEY_PRESSED_EVENT,),
                                               synchronous=True, preemptive=True)
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
