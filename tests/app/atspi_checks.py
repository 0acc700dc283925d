# What the AT-SPI clients of the tests share: one line per check and the failures collected,
# polling until the toolkit has caught up, reading the accessible tree, and the window's caption.
import os
import time

import pyatspi
from gi.repository import GLib

# How the window's caption begins: "Kolibra , V" and the version, which CTest passes in
# KOLIBRA_VERSION from the project's own.
CAPTION_START = "Kolibra , V" + os.environ["KOLIBRA_VERSION"]

failures = []


def check(ok, what):
    print(("ok:   " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def pump():
    """Hands the events that have arrived to the registered listeners."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(probe, seconds=10.0):
    probe = tolerating_vanished(probe)
    end = time.monotonic() + seconds
    while True:
        pump()
        value = probe()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def tolerating_vanished(probe):
    """The probe, giving None where an object it reads left the tree while it read it (a box
    that closed meanwhile): the next poll reads the tree without it."""

    def run():
        try:
            return probe()
        except GLib.GError as error:
            if "No such object path" not in str(error):
                raise
            return None

    return run


def focused(root):
    """Every control under `root` that says it has the focus: only the one that has the keyboard
    focus may (a screen reader started later takes the first it finds for the focus). An editable
    combo box's text part is part of the box: Qt 6.4 calls it focused with the box."""
    found = [n for n in walk(root) if n.getState().contains(pyatspi.STATE_FOCUSED)]
    return [n for n in found if not (n.getRole() == pyatspi.ROLE_TEXT and n.parent in found
                                     and n.parent.getRole() == pyatspi.ROLE_COMBO_BOX)]
