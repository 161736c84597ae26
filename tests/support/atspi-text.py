#!/usr/bin/python3
# Prints what assistive tools read of one element of a running application, as they
# read it over the desktop's accessibility bus: its role, whether it is showing, and the
# whole text of its text interface ("<no text interface>" without one).
#
#   atspi-text.py <application name> <accessible name>
import sys

import pyatspi

from atspi_find import find_in_app


def main():
    app_name, element_name = sys.argv[1], sys.argv[2]
    element = find_in_app(app_name, element_name)
    if element is None:
        print("no element %r in %r" % (element_name, app_name))
        return 1
    showing = element.getState().contains(pyatspi.STATE_SHOWING)
    print("role=%s showing=%s" % (element.getRoleName(), showing))
    try:
        text = element.queryText()
        print("text=" + text.getText(0, -1).replace("\n", " "))
    except NotImplementedError:
        print("text=<no text interface>")
    return 0


sys.exit(main())
