"""The program stays itself whatever the buses do: a status service that
never answers, assistive technology switched off and on again, and an
accessibility bus that dies under it. Each time the window still takes
keys and closes with 0.

    bus_trouble_check.py GALLERY
"""

import os
import signal
import subprocess
import sys
import time

from gi.repository import Gio, GLib

from checks import check, exit_with_status, session_bus, set_accessibility, summary  # noqa: E402


def on_desktop():
    """Whether the registry lists the program, asked on the accessibility
    bus directly: a client library's cache would remember it."""
    address = session_bus().call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                      GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    try:
        apps = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                             "org.a11y.atspi.Accessible", "GetChildren", None, None, Gio.DBusCallFlags.NONE, 5000,
                             None).unpack()[0]
        for name, path in apps:
            try:
                answer = bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get",
                                       GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), None,
                                       Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
            except GLib.Error:
                continue
            if answer == "Test":
                return True
        return False
    finally:
        bus.close_sync(None)


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, timeout=15, capture_output=True, text=True).stdout


def close_by_keyboard(gallery, what):
    """Alt+F4 into the window, as a person would close it."""
    window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Test$").split()[0]
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "Tab", "alt+F4")
    try:
        code = gallery.wait(10)
    except subprocess.TimeoutExpired:
        gallery.kill()
        code = gallery.wait()
    check(code == 0, f"{what}: the window closes with 0, not {code}")


def hung_status_service(gallery_path):
    """Someone holds org.a11y.Bus and never answers."""
    address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
    silent = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    silent.add_filter(lambda connection, message, incoming:
                      None if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL
                      else message)
    owned = silent.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "RequestName", GLib.Variant("(su)", ("org.a11y.Bus", 4)), None,
                             Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    check(owned == 1, "the silent service holds org.a11y.Bus")
    gallery = subprocess.Popen([gallery_path])
    close_by_keyboard(gallery, "with a status service that never answers")
    silent.close_sync(None)


def launcher_bus_daemon():
    """The accessibility bus's daemon: the child of the launcher that owns
    org.a11y.Bus."""
    launcher = session_bus().call_sync(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID",
        GLib.Variant("(s)", ("org.a11y.Bus",)), None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    children = []
    for task in os.listdir(f"/proc/{launcher}/task"):
        with open(f"/proc/{launcher}/task/{task}/children") as listing:
            children += [int(pid) for pid in listing.read().split()]
    for pid in children:
        with open(f"/proc/{pid}/comm") as comm:
            if comm.read().strip() == "dbus-daemon":
                return pid
    return None


def switched_off_and_dying_bus(gallery_path):
    gallery = subprocess.Popen([gallery_path])
    time.sleep(0.3)
    set_accessibility(True)
    check(wait_for(on_desktop, 10), "the program joins when switched on")
    set_accessibility(False)
    check(wait_for(lambda: not on_desktop(), 10), "and leaves when switched off")
    set_accessibility(True)
    check(wait_for(on_desktop, 10), "and joins again")
    daemon = launcher_bus_daemon()
    check(daemon is not None, "the accessibility bus's daemon is found")
    if daemon:
        os.kill(daemon, signal.SIGKILL)
        time.sleep(0.5)
    check(gallery.poll() is None, "the program outlives its accessibility bus")
    close_by_keyboard(gallery, "after the accessibility bus died")


def main():
    try:
        hung_status_service(sys.argv[1])
        switched_off_and_dying_bus(sys.argv[1])
    finally:
        summary()


main()
exit_with_status()
