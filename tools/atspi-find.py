#!/usr/bin/python3
"""Waits until an application on the AT-SPI bus shows a control with the given
role and name (a push button named 批量转换, say) and prints where it found it.

Exit 0: found; 1: not found before the deadline; 77: pyatspi is missing.
Usage: atspi-find.py ROLE NAME [SECONDS]   (ROLE as pyatspi spells it: "push button")
"""
import sys
import time

try:
    import pyatspi
except ImportError:
    print("atspi-find: python3-pyatspi is not installed", file=sys.stderr)
    sys.exit(77)


def walk(node, path, depth=0):
    """Yields (node, path) for every accessible under node, depth first."""
    if node is None or depth > 40:
        return
    yield node, path
    try:
        count = node.childCount
    except Exception:  # an object that went away while we walked
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        label = "%s[%d]" % (child.getRoleName() if child else "?", i)
        yield from walk(child, path + [label], depth + 1)


def find(role, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for node, path in walk(app, [app.name]):
            try:
                if node.getRoleName() == role and node.name == name:
                    return node, path
            except Exception:
                continue
    return None, None


def main():
    role, name = sys.argv[1], sys.argv[2]
    limit = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    deadline = time.monotonic() + limit
    while True:
        node, path = find(role, name)
        if node is not None:
            states = [pyatspi.stateToString(s) for s in node.getState().getStates()]
            actions = []
            action = node.queryAction() if "Action" in pyatspi.listInterfaces(node) else None
            if action is not None:
                actions = [action.getName(i) for i in range(action.nActions)]
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print("found %s '%s' at %s" % (role, name, " / ".join(path)))
            print("  states: %s" % ", ".join(states))
            print("  actions: %s" % ", ".join(actions))
            print("  extents: %d,%d %dx%d" % (extents.x, extents.y, extents.width, extents.height))
            return 0
        if time.monotonic() > deadline:
            print("atspi-find: no %s named '%s' within %.0f s" % (role, name, limit), file=sys.stderr)
            return 1
        time.sleep(0.5)


if __name__ == "__main__":
    sys.exit(main())
