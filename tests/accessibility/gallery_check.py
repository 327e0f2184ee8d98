"""The gallery as a screen reader meets it: started while assistive
technology is off, switched on as Orca switches it on, then read and worked
through AT-SPI (pyatspi) and real X input (xdotool), and closed through its
own close button.

    gallery_check.py GALLERY
"""

import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

from checks import check, exit_with_status, failures, session_bus, set_accessibility, summary  # noqa: E402


def pump(seconds, until=lambda: False):
    """Runs the main loop, so that events arrive, until `until` holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.01)
    return until()


def find_application(seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Test":
                return app
        time.sleep(0.02)
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def states(node):
    return set(node.getState().getStates())


def find(nodes, role, name):
    for node in nodes:
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def action_names(node):
    action = node.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def do_action(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    raise AssertionError("no action " + name)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=10)


def check_tree(app):
    nodes = list(walk(app))
    frame = app.getChildAtIndex(0)
    check(frame.getRoleName() == "frame" and frame.name == "Test", "the frame is Test")
    check(pyatspi.STATE_ACTIVE in states(frame), "the frame is active")

    for role, name in [("label", "CStatic mit extrem viel Text, damit er umbricht"), ("push button", "Knopf"),
                       ("push button", "Schließen"), ("check box", "Salz"), ("check box", "Zucker"),
                       ("radio button", "Ameisen"), ("radio button", "Bären"), ("radio button", "Zebras"),
                       ("panel", "Optionen"), ("push button", "Zeige Text"), ("combo box", "Auswahlfeld"),
                       ("list", "Liste")]:
        check(find(nodes, role, name) is not None, f"a {role} named {name!r}")
    picker = next((n for n in nodes if n.getRoleName() == "date editor"), None)
    check(picker is not None and picker.name == "Datum " + picker.queryText().getText(0, -1),
          "the date editor is named Datum and its date")

    close = find(nodes, "push button", "Schließen")
    check(pyatspi.STATE_IS_DEFAULT in states(close), "Schließen is the default button")
    check(pyatspi.STATE_FOCUSED in states(close), "Schließen has the focus")
    extents = close.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check((extents.width, extents.height) == (100, 20), f"Schließen is 100x20 on the screen, not {extents}")
    knopf = find(nodes, "push button", "Knopf")
    check(pyatspi.STATE_SENSITIVE not in states(knopf) and pyatspi.STATE_ENABLED not in states(knopf),
          "Knopf is disabled")
    check(action_names(close) == ["click"], "a push button clicks")

    group = find(nodes, "panel", "Optionen")
    members = [group.getChildAtIndex(i).name for i in range(group.childCount)]
    check(members == ["Ameisen", "Bären", "Zebras"], f"the radio buttons are in Optionen: {members}")
    check(pyatspi.STATE_CHECKED in states(find(nodes, "radio button", "Bären")), "Bären is checked")

    texts = [n for n in nodes if n.getRoleName() == "text"]
    check(len(texts) == 2, "two edit fields")
    source, target = texts
    check(source.queryText().getText(0, -1) == "Auch Copy und Paste!", "the source field's text")
    check(pyatspi.STATE_EDITABLE in states(source) and pyatspi.STATE_MULTI_LINE in states(source),
          "the source field is editable and multi-line")
    check("EditableText" in pyatspi.utils.listInterfaces(source), "the source field offers EditableText")
    text = source.queryText()
    runs = [text.getTextAtOffset(6, kind) for kind in
            (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_LINE_START)]
    check(runs == [("o", 6, 7), ("Copy ", 5, 10), ("Auch Copy und Paste!", 0, 20)],
          f"the character, word and line at the caret: {runs}")
    check(pyatspi.STATE_READ_ONLY in states(target) and pyatspi.STATE_EDITABLE not in states(target),
          "the target field is read-only")
    check("EditableText" not in pyatspi.utils.listInterfaces(target), "the target field offers no EditableText")

    spins = [n for n in nodes if n.getRoleName() == "spin button"]
    check(len(spins) == 1, "the number field and its up-down are one spin button")
    value = spins[0].queryValue()
    check((value.currentValue, value.minimumValue, value.maximumValue) == (13, 1, 42),
          "the spin button stands at 13 of 1..42")
    check(spins[0].queryText().getText(0, -1) == "13", "the spin button's text")

    sliders = [n for n in nodes if n.getRoleName() == "slider"]
    steps = [(s.queryValue().currentValue, s.queryValue().minimumValue, s.queryValue().maximumValue,
              s.queryValue().minimumIncrement) for s in sliders]
    check(steps == [(13, 1, 42, 1), (13, 1, 42, 2)], f"the trackbars' values: {steps}")
    bar = [n for n in nodes if n.getRoleName() == "scroll bar"][0].queryValue()
    check((bar.currentValue, bar.minimumValue, bar.maximumValue) == (13, 1, 42), "the scroll bar's value")

    combo = find(nodes, "combo box", "Auswahlfeld")
    entries = [combo.getChildAtIndex(i).name for i in range(combo.childCount)]
    check(entries == ["Alice", "Änne", "Bert", "Caesar"], f"the combo box's entries: {entries}")
    check(combo.querySelection().getSelectedChild(0).name == "Alice", "Alice is chosen")
    check(pyatspi.STATE_COLLAPSED in states(combo), "the combo box is closed")
    check(action_names(combo) == ["press"], "the combo box presses")

    listbox = find(nodes, "list", "Liste")
    check(pyatspi.STATE_MULTISELECTABLE in states(listbox), "the list box is multi-selectable")
    check(listbox.childCount == 5 and listbox.querySelection().nSelectedChildren == 0,
          "five names, none selected")

    calendar = next(n for n in nodes if n.getRoleName() == "calendar")
    check(re.fullmatch(r"\w+ \d{4}", calendar.name) is not None, f"the calendar is named by its month: {calendar.name}")
    check(all(re.fullmatch(r"\d+\. " + calendar.name, calendar.getChildAtIndex(i).name)
              for i in range(calendar.childCount)), "each day says its whole date")
    cells = [calendar.getChildAtIndex(i) for i in range(calendar.childCount)]
    check(len(cells) >= 28 and all(c.getRoleName() == "table cell" for c in cells), "the days are cells")
    check(calendar.querySelection().nSelectedChildren == 1, "one day is selected")
    check(len(picker.queryText().getText(0, -1)) >= 8, "the date editor shows its date")
    return nodes


def check_actions(nodes):
    salz = find(nodes, "check box", "Salz")
    seen = []
    for _ in range(3):
        do_action(salz, "toggle")
        pump(2, lambda: (pyatspi.STATE_CHECKED in states(salz), pyatspi.STATE_INDETERMINATE in states(salz))
             not in seen[-1:])
        seen.append((pyatspi.STATE_CHECKED in states(salz), pyatspi.STATE_INDETERMINATE in states(salz)))
    check(seen == [(True, False), (False, True), (False, False)], f"Salz steps its cycle: {seen}")

    listbox = find(nodes, "list", "Liste")
    listbox.querySelection().selectChild(1)
    check(pump(2, lambda: listbox.querySelection().isChildSelected(1)), "selecting a name through Selection")
    listbox.querySelection().deselectChild(1)
    check(pump(2, lambda: not listbox.querySelection().isChildSelected(1)), "and letting it go")


def check_events(app, nodes):
    heard = []

    def listener(event):
        try:
            name = event.source.name if event.source else None
        except GLib.Error:
            name = None  # the program has already gone
        heard.append((event.type, name, event.detail1, event.any_data))

    for kind in ["focus:", "object:state-changed", "object:property-change:accessible-value",
                 "object:property-change:accessible-name", "object:text-changed", "object:text-caret-moved"]:
        pyatspi.Registry.registerEventListener(listener, kind)
    pump(0.3)

    def heard_one(kind, name=None):
        return any(t.startswith(kind) and (name is None or n == name) for t, n, _, _ in heard)

    frame = app.getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(frame.x + frame.width - 5), str(frame.y + frame.height - 5))

    # Tab moves the focus from Schließen to the first control that takes it.
    heard.clear()
    xdotool("key", "Tab")
    check(pump(3, lambda: heard_one("focus:", "Salz")), f"Tab: the focus moves to Salz: {heard}")
    check(heard_one("object:state-changed:focused", "Salz"), "Salz is focused")
    check(any(t == "object:state-changed:focused" and n == "Schließen" and d == 0 for t, n, d, _ in heard),
          "Schließen is no longer focused")

    # The result label after "Zeige Auswahl".
    do_action(find(nodes, "push button", "Zeige Auswahl"), "click")
    check(pump(3, lambda: heard_one("object:property-change:accessible-name")),
          "the result label's new text is announced")
    names = [a for t, _, _, a in heard if t == "object:property-change:accessible-name"]
    check("Auswahl:   Bären" in names, f"it reads 'Auswahl:   Bären': {names}")

    # A click on Zucker checks it.
    heard.clear()
    zucker = find(nodes, "check box", "Zucker").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(zucker.x + 10), str(zucker.y + zucker.height // 2), "click", "1")
    check(pump(3, lambda: any(t == "object:state-changed:checked" and n == "Zucker" and d == 1
                              for t, n, d, _ in heard)), f"a click checks Zucker: {heard}")

    # A key on the first trackbar moves it.
    heard.clear()
    slider = [n for n in nodes if n.getRoleName() == "slider"][0]
    slider.queryComponent().grabFocus()
    check(pump(3, lambda: heard_one("focus:")), "grabFocus moves the focus to the trackbar")
    xdotool("key", "Right")
    check(pump(3, lambda: heard_one("object:property-change:accessible-value")),
          f"Right moves the trackbar: {heard}")
    check(slider.queryValue().currentValue == 14, "to 14")

    # Typing into the source field.
    heard.clear()
    source = [n for n in nodes if n.getRoleName() == "text"][0]
    source.queryComponent().grabFocus()
    pump(3, lambda: heard_one("focus:"))
    xdotool("key", "End")
    xdotool("type", "xy")
    # Keys that arrive together are told as one insertion.
    check(pump(3, lambda: "".join(a for t, _, _, a in heard if t == "object:text-changed:insert") == "xy"),
          f"typed text is announced as inserted: {heard}")
    check(heard_one("object:text-caret-moved"), "and the caret moves")
    check(source.queryText().getText(0, -1) == "Auch Copy und Paste!xy", "the field holds the typed text")

    # The drop-down list opens and closes.
    heard.clear()
    combo = find(nodes, "combo box", "Auswahlfeld")
    do_action(combo, "press")
    check(pump(3, lambda: any(t == "object:state-changed:expanded" and d == 1 for t, _, d, _ in heard)),
          f"the combo box's list opens: {heard}")
    do_action(combo, "press")
    check(pump(3, lambda: any(t == "object:state-changed:expanded" and d == 0 for t, _, d, _ in heard)),
          "and closes")

    # The picker's calendar comes as a child of the application, its day
    # follows the keys, and it goes.
    for kind in ["object:children-changed", "object:active-descendant-changed"]:
        pyatspi.Registry.registerEventListener(listener, kind)
    picker = next(n for n in nodes if n.getRoleName() == "date editor")
    picker.queryComponent().grabFocus()
    pump(3, lambda: pyatspi.STATE_FOCUSED in states(picker))
    heard.clear()
    do_action(picker, "press")
    check(pump(3, lambda: heard_one("object:children-changed:add")), f"the calendar opens: {heard}")
    check(any(n.getRoleName() == "calendar" for n in
              [app.getChildAtIndex(i) for i in range(app.childCount)]), "as a calendar beside the frame")
    xdotool("key", "Right")
    check(pump(3, lambda: heard_one("object:active-descendant-changed")),
          f"the day the keys move to is the active descendant: {heard}")
    do_action(picker, "press")
    check(pump(3, lambda: heard_one("object:children-changed:remove")), "the calendar goes")
    check(app.childCount == 1, "leaving the frame alone")


def check_bad_requests():
    """Requests for objects that are not there get errors, and a flood of
    them leaves the program answering."""
    address = session_bus().call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                      GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)

    def call(path, interface, method, args=None, to=None):
        try:
            bus.call_sync(to or name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 5000, None)
            return None
        except GLib.Error as error:
            return error.message

    # The program's name on the bus, from the registry's list of applications.
    apps = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible",
                         "GetChildren", None, None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    name = None
    for candidate, path in apps:
        answer = bus.call_sync(candidate, path, "org.freedesktop.DBus.Properties", "Get",
                               GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), None,
                               Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        if answer == "Test":
            name = candidate
    check(name is not None, "the registry lists the program")

    for path in ["/org/a11y/atspi/accessible/999999", "/org/a11y/atspi/accessible/abc",
                 "/org/a11y/atspi/accessible/1_99999999999", "/"]:
        error = call(path, "org.a11y.atspi.Accessible", "GetRole")
        check(error is not None and "UnknownObject" in error, f"{path} is no object: {error}")
    error = call("/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildAtIndex",
                 GLib.Variant("(s)", ("not a number",)))
    check(error is not None, "a call with wrong arguments gets an error")
    error = call("/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildAtIndex",
                 GLib.Variant("(i)", (-5,)))
    check(error is None, "a child index out of range gets the null object")

    answered = []
    for _ in range(2000):
        bus.call(name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren", None, None,
                 Gio.DBusCallFlags.NONE, 20000, None, lambda conn, result: answered.append(result))
    check(pump(30, lambda: len(answered) == 2000), f"a flood of 2000 requests is answered: {len(answered)}")
    bus.close_sync(None)


def main():
    gallery = subprocess.Popen([sys.argv[1]])
    try:
        # The program is up before anyone wants it; switching on brings it in.
        time.sleep(0.3)
        switched_on = time.monotonic()
        set_accessibility(True)
        app = find_application(10)
        check(app is not None, "the program joins the desktop when assistive technology starts")
        if app is None:
            return
        print(f"on the desktop {1000 * (time.monotonic() - switched_on):.0f} ms after IsEnabled", flush=True)
        started = time.monotonic()
        nodes = check_tree(app)
        print(f"tree walked in {1000 * (time.monotonic() - started):.0f} ms ({len(nodes)} objects)", flush=True)
        check_events(app, nodes)
        check_actions(nodes)
        check_bad_requests()

        close = find(list(walk(app)), "push button", "Schließen")
        do_action(close, "click")
        code = gallery.wait(10)
        check(code == 0, f"the close button ends the program with 0, not {code}")
    finally:
        if gallery.poll() is None:
            gallery.kill()
            gallery.wait()
            failures.append("the program was still running")
        summary()


main()
exit_with_status()
