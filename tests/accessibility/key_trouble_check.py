"""Keys go to the screen reader first, and a screen reader that misbehaves
costs the window no more than the bound per key: one that never answers,
answers late, consumes a key, dies in the middle of a key, or floods the
program with requests. Here a stand-in for the registry serves a private
accessibility bus (the program joins it through AT_SPI_BUS_ADDRESS); each
time the keys typed into the text field arrive in order, and the program
closes with 0.

    key_trouble_check.py GALLERY
"""

import os
import subprocess
import sys
import time

from gi.repository import Gio, GLib

from checks import check, exit_with_status, failures, summary

REGISTRY_XML = """<node>
  <interface name="org.a11y.atspi.Socket">
    <method name="Embed"><arg direction="in" type="(so)"/><arg direction="out" type="(so)"/></method>
  </interface>
  <interface name="org.a11y.atspi.DeviceEventController">
    <method name="NotifyListenersSync">
      <arg direction="in" type="(uinnisb)"/><arg direction="out" type="b"/>
    </method>
  </interface>
</node>"""
ROOT = "/org/a11y/atspi/accessible/root"
CONTROLLER = "/org/a11y/atspi/registry/deviceeventcontroller"


def pump(seconds, until=lambda: False):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.005)
    return until()


class Registry:
    """Answers Embed, and each key as `mode` says."""

    def __init__(self, address, mode):
        self.mode = mode
        self.keys = []
        self.embedded = None
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        info = Gio.DBusNodeInfo.new_for_xml(REGISTRY_XML)
        self.bus.register_object(ROOT, info.lookup_interface("org.a11y.atspi.Socket"), self.on_call)
        self.bus.register_object(CONTROLLER, info.lookup_interface("org.a11y.atspi.DeviceEventController"),
                                 self.on_call)
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                           GLib.Variant("(su)", ("org.a11y.atspi.Registry", 4)), None, Gio.DBusCallFlags.NONE,
                           5000, None)

    def on_call(self, connection, sender, path, interface, method, args, invocation):
        if method == "Embed":
            self.embedded = args.unpack()[0]
            invocation.return_value(GLib.Variant("((so))", ((self.bus.get_unique_name(), ROOT),)))
            return
        kind, keysym, code, modifiers, stamp, text, is_text = args.unpack()[0]
        self.keys.append((kind, text))
        if self.mode == "never":
            self.keep = getattr(self, "keep", []) + [invocation]  # never answered
        elif self.mode == "late":
            GLib.timeout_add(300, lambda: invocation.return_value(GLib.Variant("(b)", (False,))) and False)
        elif self.mode == "consume b":
            invocation.return_value(GLib.Variant("(b)", (text == "b",)))
        elif self.mode == "die":
            # Gone in the middle of the key: its question is never answered.
            if not self.bus.is_closed():
                self.bus.close_sync(None)
        elif self.mode == "flood":
            for _ in range(300):
                connection.call(sender, ROOT, "org.a11y.atspi.Accessible", "GetChildren", None, None,
                                Gio.DBusCallFlags.NONE, 20000, None, None)
            invocation.return_value(GLib.Variant("(b)", (False,)))


def field_text(bus, program):
    """The source field's text, read through the program's own bridge."""
    waiting = [ROOT]
    while waiting:
        path = waiting.pop()
        role = bus.call_sync(program, path, "org.a11y.atspi.Accessible", "GetRole", None, None,
                             Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        if role == 61:  # text
            return bus.call_sync(program, path, "org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (0, -1)),
                                 None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        children = bus.call_sync(program, path, "org.a11y.atspi.Accessible", "GetChildren", None, None,
                                 Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        waiting += [child for _, child in reversed(children)]
    return None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def run(gallery_path, mode, expected):
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE, text=True)
    address = daemon.stdout.readline().strip()
    registry = Registry(address, mode)
    watcher = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    environment = dict(os.environ, AT_SPI_BUS_ADDRESS=address)
    environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
    gallery = subprocess.Popen([gallery_path], env=environment)
    try:
        check(pump(20, lambda: registry.embedded is not None), f"{mode}: the program joins the bus")
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Test$"], capture_output=True,
                                text=True, timeout=30).stdout.split()[0]
        xdotool("windowfocus", "--sync", window)
        xdotool("mousemove", "--window", window, "200", "80", "click", "1")
        xdotool("key", "ctrl+End")
        started = time.monotonic()
        # The stand-in answers while the keys are typed.
        typing = subprocess.Popen(["xdotool", "type", "--delay", "30", "abc"])
        pump(30, lambda: typing.poll() is not None)
        check(typing.returncode == 0, f"{mode}: xdotool typed")
        program = registry.embedded[0]
        text = None

        def typed():
            nonlocal text
            if mode == "die":
                text = field_text(watcher, program)
            else:
                # The stand-in answers on its own connection while we wait.
                result = []
                watcher.call(program, ROOT, "org.a11y.atspi.Accessible", "GetRole", None, None,
                             Gio.DBusCallFlags.NONE, 5000, None, lambda c, r: result.append(r))
                pump(5, lambda: bool(result))
                text = field_text(watcher, program)
            return text is not None and text.endswith(expected)

        arrived = pump(20, typed)
        took = time.monotonic() - started
        check(arrived, f"{mode}: the field reads ...{expected!r}, not {text!r}")
        check(mode == "die" or pump(20, lambda: len(registry.keys) >= 6),
              f"{mode}: every key went to the screen reader first: {registry.keys}")
        print(f"{mode}: the keys arrived {took * 1000:.0f} ms after typing began", flush=True)
        xdotool("key", "alt+F4")
        code = gallery.wait(30)
        check(code == 0, f"{mode}: the program closes with 0, not {code}")
    finally:
        if gallery.poll() is None:
            gallery.kill()
            gallery.wait()
            failures.append(f"{mode}: the program was still running")
        daemon.terminate()
        daemon.wait()


def main():
    for mode, expected in [("never", "abc"), ("late", "abc"), ("consume b", "ac"), ("die", "abc"),
                           ("flood", "abc")]:
        run(sys.argv[1], mode, expected)
    summary()


main()
exit_with_status()
