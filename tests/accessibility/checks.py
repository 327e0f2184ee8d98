"""What the accessibility checks share: each check counted, each failure said
at once, a summary with the exit status at the end, and switching assistive
technology on and off on the session bus as a screen reader does."""
import sys

from gi.repository import Gio, GLib

failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED:", what, flush=True)


def summary():
    print(f"{passed} passed, {len(failures)} failed", flush=True)


def exit_with_status():
    sys.exit(1 if failures else 0)


def session_bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def set_accessibility(on):
    session_bus().call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", on))),
        None, Gio.DBusCallFlags.NONE, 5000, None)
