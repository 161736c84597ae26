#!/usr/bin/python3
# Prints, one a line, the names of the elements under one element of a running
# application, depth first, as a screen reader walks them over the desktop's
# accessibility bus (each element's children by index). Unnamed elements are walked
# through but not printed.
#
#   atspi-children.py <application name> <accessible name>
import sys

from atspi_find import find_in_app


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        if child.name:
            print(child.name, flush=True)
        walk(child, depth + 1)


def main():
    app_name, element_name = sys.argv[1], sys.argv[2]
    element = find_in_app(app_name, element_name)
    if element is None:
        print("no element %r in %r" % (element_name, app_name), file=sys.stderr)
        return 1
    walk(element)
    return 0


sys.exit(main())
