"""Assistive technology's view of the gallery in time: from IsEnabled to
the program on the desktop, and a full walk of its tree (role, name, states
and extents of every object), as a screen reader makes when it starts.
Run inside a session with an accessibility bus:

    tests/accessibility/run_session.sh /usr/bin/python3 bench/accessibility_bench.py build/gallery [ROUNDS]

Prints the median of each over the rounds."""

import statistics
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402


def set_accessibility(on):
    Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", on))),
        None, Gio.DBusCallFlags.NONE, 5000, None)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Test":
            return app
    return None


def walk(node):
    count = 1
    node.getRoleName()
    node.getState()
    node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) if node.getRoleName() != "application" else None
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        _ = child.name
        count += walk(child)
    return count


def main():
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    joins, walks = [], []
    objects = 0
    # The registry and the launcher start once, as on a desktop.
    set_accessibility(True)
    pyatspi.Registry.getDesktop(0)
    set_accessibility(False)
    for _ in range(rounds):
        gallery = subprocess.Popen([sys.argv[1]])
        time.sleep(0.5)
        started = time.monotonic()
        set_accessibility(True)
        app = None
        while app is None and time.monotonic() - started < 10:
            app = application()
        joins.append(1000 * (time.monotonic() - started))
        started = time.monotonic()
        objects = walk(app)
        walks.append(1000 * (time.monotonic() - started))
        gallery.terminate()
        gallery.wait()
        set_accessibility(False)
    print(f"IsEnabled to on the desktop: {statistics.median(joins):.0f} ms; "
          f"full walk of {objects} objects: {statistics.median(walks):.0f} ms (medians of {rounds})")


main()
