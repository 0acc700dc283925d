# Drives a running Kolibra under a Wayland compositor and reports what was measured, one line per
# finding (exit 1 when a check failed): the results of the three pages from real input, the
# rejection box and the error dialog (modal, above the window, closed with OK), and Cancel.
# Over X11 (XWayland) the keys come from xdotool and the X window's properties are read with
# xprop/xwininfo; over native Wayland the input goes through AT-SPI, as no X client can reach the
# window. Results are read back over AT-SPI either way.
# usage: compositor_client.py x11|wayland   (run by compositor_test.sh, on its private bus)
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_checks import CAPTION_START, check, failures, text_of, wait_for, walk

ROUTE = sys.argv[1]
REJECTION = "Fehlerhafte Eingabe ! , bitte nur Zahlenwerte eintragen "


def note(what):
    print("note: " + what, flush=True)


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            return action.doAction(i)
    return False


def x(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout


def kolibra_windows(title):
    """The visible X windows of Kolibra's own (WM_CLASS) whose title matches: a compositor may draw
    the frame as a client of its own that carries the same title (mutter 48)."""
    ids = x("xdotool", "search", "--onlyvisible", "--class", "^Kolibra$").split()
    return [i for i in ids if re.search(title, x("xdotool", "getwindowname", i).rstrip("\n"))]


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Kolibra":
            return app
    return None


app = wait_for(application, 30)
if not check(app is not None, 'an application named "Kolibra" is on the bus'):
    sys.exit(1)
window = wait_for(lambda: next((n for n in app if n is not None and n.name.startswith(CAPTION_START)), None), 20)
if not check(window is not None, "its window is in the tree"):
    sys.exit(1)
check(wait_for(lambda: window.getState().contains(pyatspi.STATE_SHOWING), 10), "the window is showing")


def field(label, kind="Eingabe"):
    """The field labelled by label whose description begins with kind ("Eingabe" or "Ergebnis"):
    the two fields of "Profildicke in Prozent" share their label's name."""
    for node in walk(window):
        if node.getRole() == pyatspi.ROLE_TEXT and node.description.split(":")[0] == kind:
            for relation in node.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and any(
                        relation.getTarget(i).name == label for i in range(relation.getNTargets())):
                    return node
    return None


def button(caption):
    return next((n for n in walk(window) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == caption), None)


def tab(name):
    # The tab in the tab bar; the page itself is a page tab of the same name.
    return next((n for n in walk(window) if n.getRole() == pyatspi.ROLE_PAGE_TAB and n.name == name
                 and n.parent.getRole() == pyatspi.ROLE_PAGE_TAB_LIST), None)


x_window = None
if ROUTE == "x11":
    ids = kolibra_windows("^" + re.escape(CAPTION_START))
    check(len(ids) == 1, "one X window (XWayland): %s" % ids)
    x_window = ids[0] if ids else None


def key(keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + keys.split(), check=True)
    time.sleep(0.15)


def enter_and_run(entries, run_button):
    # entries: (field label, text) in tab order from the page's first field
    if ROUTE == "x11":
        for label, text in entries:
            # The field takes the focus through AT-SPI; the keys are the X keyboard's.
            field(label).queryComponent().grabFocus()
            wait_for(lambda: field(label).getState().contains(pyatspi.STATE_FOCUSED), 3)
            key("ctrl+a")
            subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)
        key("Return")
    else:
        for label, text in entries:
            field(label).queryEditableText().setTextContents(text)
        press(button(run_button))


# The three pages, from their first field: results as the page shows them.
PAGES = [
    (None, [("Profildicke in Prozent", "11,7")], "Minimal-Re-Zahl berechnen",
     "Minmal ReZahl , ganz grob als ersten Hinweis zur Verwendbarkeit !", "117000"),
    ("Flächenbelastung und Profildicke", [("Flächeninhalt (Auftriebserzeugende Fläche in der Draufsicht)", "40"),
                                          ("Modell-Masse ", "2000")],
     "Profildicke in Prozent berechnen", "Profildicke in Prozent", "12.37"),
    ("Re-Zahl berechnen", [("Profiltiefe", "200"), ("Geschwindigkeit", "15")], "Re-Zahl berechnen", "Re-Zahl", "   58275"),
]
for page, entries, run_button, result_label, expected in PAGES:
    if page is not None:
        if ROUTE == "x11":
            key("ctrl+Tab")
        else:
            target = tab(page) if page != "Re-Zahl berechnen" else tab("Fundierte Formeln")
            target.queryAction().doAction(0) if target is not None else None
            if page == "Re-Zahl berechnen":
                inner = tab("Re-Zahl berechnen")
                if inner is not None:
                    inner.queryAction().doAction(0)
        time.sleep(0.3)
    enter_and_run(entries, run_button)
    result = field(result_label, "Ergebnis")
    shown = wait_for(lambda: text_of(result).startswith(expected), 5) and text_of(result)
    check(bool(shown), '%s: %s reads %r (expected %r...)' % (run_button, result_label, text_of(result), expected))


def box():
    for n in app:
        try:
            if n is not None and n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                return n
        except GLib.GError:  # a box that closed while the application's windows were read
            continue
    return None


def x_box():
    ids = kolibra_windows("^Kolibra$")
    return ids[0] if ids else None


def measure_box(what):
    found = wait_for(box, 10)
    if not check(found is not None, "%s appears" % what):
        return None
    def has_keyboard():
        return not window.getState().contains(pyatspi.STATE_ACTIVE) or found.getState().contains(pyatspi.STATE_ACTIVE)
    # The window manager hands the box the keyboard a moment after it maps; on a loaded machine
    # that moment can come after the box is in the tree.
    keyboard = bool(wait_for(has_keyboard, 5)) if ROUTE == "x11" else has_keyboard()
    if ROUTE == "x11":
        check(keyboard, "%s has the keyboard, not the window" % what)
    else:
        note("%s: %s (keyboard focus is the compositor's to give)" % (what, "has the keyboard" if keyboard else "the window keeps the keyboard"))
    if ROUTE == "x11":
        box_id = wait_for(x_box, 5)
        if check(box_id is not None, "%s has an X window" % what):
            transient = x("xprop", "-id", box_id, "WM_TRANSIENT_FOR")
            check(x_window is not None and int(transient.split("#")[-1], 16) == int(x_window),
                  "%s is transient for the window: %s" % (what, transient.strip()))
            # Qt asks for a modal state only from a window manager that says it supports one.
            if "_NET_WM_STATE_MODAL" in x("xprop", "-root", "_NET_SUPPORTED"):
                check("_NET_WM_STATE_MODAL" in x("xprop", "-id", box_id, "_NET_WM_STATE"), "%s asks the window manager for modal" % what)
            else:
                note("%s: the window manager supports no modal state; the box is modal to the application" % what)
            stacking = x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
            order = [int(w, 16) for w in stacking.split("#")[-1].replace(",", " ").split()] if "#" in stacking else []
            if int(box_id) in order and int(x_window) in order:
                check(order.index(int(box_id)) > order.index(int(x_window)), "%s is stacked above the window" % what)
            else:
                note("%s: the compositor publishes no stacking order (%s)" % (what, stacking.strip()))
    else:
        note("%s: over Wayland the stacking is the compositor's; the box is a transient of the window" % what)
    return found


def close_with_ok(found, what):
    if ROUTE == "x11":
        key("Return")
    else:
        ok = next((n for n in walk(found) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name in ("OK", "&OK")), None)
        press(ok)
    check(wait_for(lambda: box() is None, 5), "%s closes with OK" % what)


# The rejection box: "abc" on the first page.
if ROUTE == "x11":
    key("ctrl+Tab")
else:
    tab("Empirische Formeln").queryAction().doAction(0)
    tab("Minimal-ReZahl").queryAction().doAction(0)
time.sleep(0.3)
enter_and_run([("Profildicke in Prozent", "abc")], "Minimal-Re-Zahl berechnen")
found = measure_box("the rejection box")
if found is not None:
    says = [n.name for n in walk(found)] + [found.description]
    check(REJECTION in says, "the rejection box says %r" % REJECTION)
    close_with_ok(found, "the rejection box")

# The error dialog: an area of 0 divides by zero on the second page.
if ROUTE == "x11":
    key("ctrl+Tab")
else:
    tab("Flächenbelastung und Profildicke").queryAction().doAction(0)
time.sleep(0.3)
area = [("Flächeninhalt (Auftriebserzeugende Fläche in der Draufsicht)", "0")]
enter_and_run(area, "Profildicke in Prozent berechnen")
found = measure_box("the error dialog")
if found is not None:
    close_with_ok(found, "the error dialog")
    check(application() is not None, "OK keeps the program running")
# Again, and Cancel: the caller sees the exit status.
enter_and_run(area, "Profildicke in Prozent berechnen")
found = wait_for(box, 10)
if check(found is not None, "the error dialog appears again"):
    if ROUTE == "x11":
        key("Escape")
    else:
        press(next((n for n in walk(found) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Cancel"), None))

print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
