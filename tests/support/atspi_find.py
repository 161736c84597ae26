# The search both accessibility-bus scripts share: the first element under `node`, depth
# first, whose accessible name is `name`, or None. An element that goes away while it is
# read ends that branch of the search.
import pyatspi


def find(node, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.name == name:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), name, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def find_in_app(app_name, name):
    """The first element named `name` in a running application named `app_name`, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue
        element = find(app, name)
        if element is not None:
            return element
    return None
