"""Every object of the gallery against the AT-SPI interface definitions:
for each interface an object says it has, each method is called and its
answer's signature compared with the definition's, each property read and
its type compared, GetAll must list exactly the defined properties, and a
method that takes an offset, index or selection number must refuse one out
of range with InvalidArgs rather than answer or crash.

The definitions are at-spi2-core's own (its xml/ folder, fetched by
scripts/install-deps.sh into third_party/at-spi2-core); where the
distribution's mirror did not offer the source, the same definitions are
read from the copy libatk-bridge carries.

    conformance_check.py GALLERY SOURCE_DIR
"""

import glob
import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

from gi.repository import Gio, GLib

from checks import check, exit_with_status, failures, session_bus, set_accessibility, summary

LIBATK_BRIDGE = "/usr/lib/x86_64-linux-gnu/libatk-bridge-2.0.so.0"
CLAIMED = ["Accessible", "Application", "Component", "Action", "Text", "EditableText", "Selection", "Value"]

# Arguments that name a place in the object: out of range they must be
# refused. GetChildAtIndex answers the null object instead, as toolkits do.
RANGED = {"offset", "startOffset", "endOffset", "index", "selectionNum", "childIndex", "selectedChildIndex",
          "position", "startPos", "endPos"}
NULL_FOR_BAD_INDEX = {("Accessible", "GetChildAtIndex")}
# A negative end reads as the end of the text, as toolkits read it.
NEGATIVE_IS_END = {("Text", "GetText")}
# Calls that would end the walk: the close button's action ends the program.
HARMFUL = {("Schließen", "DoAction")}


def definitions(source_dir):
    """{interface: {"methods": {name: (in args, out signature)}, "properties": {name: type}}}"""
    texts = []
    files = sorted(glob.glob(os.path.join(source_dir, "third_party/at-spi2-core/source/xml/*.xml")))
    if files:
        for path in files:
            with open(path, encoding="utf-8") as f:
                texts.append(f.read())
        print("definitions from at-spi2-core's source package", flush=True)
    else:
        data = subprocess.run(["strings", "-n", "200", LIBATK_BRIDGE], capture_output=True, text=True,
                              check=True).stdout
        texts = re.findall(r"<interface name=\"org\.a11y\.atspi\.[A-Za-z]+\">.*?</interface>", data)
        texts = [f"<node>{t}</node>" for t in texts]
        print("definitions from libatk-bridge's copy", flush=True)
    found = {}
    for text in texts:
        for interface in ET.fromstring(text).iter("interface"):
            name = interface.get("name").rsplit(".", 1)[-1]
            methods, properties = {}, {}
            for member in interface:
                if member.tag == "method":
                    args = [a for a in member if a.tag == "arg"]
                    methods[member.get("name")] = (
                        [(a.get("name") or "", a.get("type")) for a in args if a.get("direction", "in") == "in"],
                        "".join(a.get("type") for a in args if a.get("direction") == "out"))
                elif member.tag == "property":
                    properties[member.get("name")] = member.get("type")
            found[name] = {"methods": methods, "properties": properties}
    return found


def sample(kind):
    return {"s": "", "b": False, "i": 0, "u": 0}[kind]


class Bus:
    def __init__(self):
        address = session_bus().call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                          GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                          None).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

    def call(self, name, path, interface, method, args):
        """(reply signature, value) or (None, error text)."""
        try:
            reply = self.bus.call_sync(name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 10000,
                                       None)
            return reply.get_type_string()[1:-1], reply.unpack()
        except GLib.Error as error:
            return None, error.message


def find_program(bus):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        _, apps = bus.call("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                           "org.a11y.atspi.Accessible", "GetChildren", None)
        for name, path in (apps[0] if isinstance(apps, tuple) else []):
            _, answer = bus.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                                 GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")))
            if isinstance(answer, tuple) and answer[0] == "Test":
                return name
        time.sleep(0.1)
    return None


def objects(bus, name):
    waiting, seen = ["/org/a11y/atspi/accessible/root"], []
    while waiting:
        path = waiting.pop()
        seen.append(path)
        _, children = bus.call(name, path, "org.a11y.atspi.Accessible", "GetChildren", None)
        waiting += [child for _, child in children[0]]
    return seen


def check_object(bus, name, path, defined):
    def get(interface, prop):
        return bus.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", ("org.a11y.atspi." + interface, prop)))

    _, interfaces = bus.call(name, path, "org.a11y.atspi.Accessible", "GetInterfaces", None)
    own_name = get("Accessible", "Name")[1][0]
    where = f"{own_name or path}"
    for full in interfaces[0]:
        interface = full.rsplit(".", 1)[-1]
        check(interface in CLAIMED, f"{where}: claims {full}, which the check does not know")
        if interface not in defined:
            continue
        definition = defined[interface]
        for prop, kind in definition["properties"].items():
            signature, value = get(interface, prop)
            check(signature == "v" and bus.bus.call_sync(
                name, path, "org.freedesktop.DBus.Properties", "Get",
                GLib.Variant("(ss)", (full, prop)), None, Gio.DBusCallFlags.NONE, 10000,
                None).get_child_value(0).get_variant().get_type_string() == kind,
                f"{where}: {interface}.{prop} is a {kind}: {signature} {value}")
        signature, value = bus.call(name, path, "org.freedesktop.DBus.Properties", "GetAll",
                                    GLib.Variant("(s)", (full,)))
        check(signature == "a{sv}" and set(value[0]) == set(definition["properties"]),
              f"{where}: GetAll of {interface} lists its properties: {value}")
        count = get("Text", "CharacterCount")[1][0] if interface in ("Text", "EditableText") else None
        for method, (args, out) in definition["methods"].items():
            if (own_name, method) in HARMFUL:
                continue
            if any(kind not in ("s", "b", "i", "u") for _, kind in args):
                check(False, f"{where}: {interface}.{method} takes arguments the check cannot make")
                continue
            values = tuple(sample(kind) for _, kind in args)
            signature, answer = bus.call(name, path, full, method,
                                         GLib.Variant("(" + "".join(k for _, k in args) + ")", values)
                                         if args else None)
            ranged = any(arg in RANGED for arg, _ in args)
            if signature is None and ranged and "out of range" in answer and (
                    count == 0 or interface in ("Selection", "Action")):
                # 0 is out of range too: an empty text, an empty selection.
                pass
            else:
                check(signature == out, f"{where}: {interface}.{method} answers {out!r}: {signature!r} {answer}")
            if not ranged or (interface, method) in NULL_FOR_BAD_INDEX:
                continue
            for bad in (100000,) if (interface, method) in NEGATIVE_IS_END else (-7, 100000):
                values = tuple(bad if arg in RANGED and (kind == "i" or bad > 0) else sample(kind)
                               for arg, kind in args)
                signature, answer = bus.call(name, path, full, method,
                                             GLib.Variant("(" + "".join(k for _, k in args) + ")", values))
                check(signature is None and "out of range" in answer,
                      f"{where}: {interface}.{method} refuses {bad}: {signature!r} {answer}")


def main():
    defined = definitions(sys.argv[2])
    missing = [name for name in CLAIMED if name not in defined]
    check(not missing, f"the definitions of {missing} were found")
    gallery = subprocess.Popen([sys.argv[1]])
    try:
        time.sleep(0.3)
        set_accessibility(True)
        bus = Bus()
        name = find_program(bus)
        check(name is not None, "the program joins the desktop")
        if name is None:
            return
        paths = objects(bus, name)
        for path in paths:
            check_object(bus, name, path, defined)
        print(f"{len(paths)} objects checked", flush=True)
        check(gallery.poll() is None, "the program is still running")
    finally:
        if gallery.poll() is None:
            gallery.terminate()
            gallery.wait(10)
        summary()


main()
exit_with_status()
