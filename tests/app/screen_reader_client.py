# A screen reader's view of a running Kolibra, from outside the process over AT-SPI: finds the
# application, walks its accessible tree, reads names and label relations, presses each page's
# button through its action and reads the result back through the text interface, and sees the
# rejection box arrive as an alert. Prints one line per finding; exits 1 when any check failed.
# Run by screen_reader_test.sh on a private session bus with the AT-SPI registry.
import os
import subprocess
import sys

import pyatspi

from atspi_checks import CAPTION_START, check, failures, focused, text_of, wait_for, walk

DECIMAL = os.environ.get("KOLIBRA_DECIMAL", ",")
REJECTION = "Fehlerhafte Eingabe ! , bitte nur Zahlenwerte eintragen "

# The fields by the name of the label that labels them, and whether they take an entry or show a
# result (their description's first word): the two labels that show "[%]" are both named in words.
THICKNESS = ("Profildicke in Prozent", "Eingabe")
MIN_RE = ("Minmal ReZahl , ganz grob als ersten Hinweis zur Verwendbarkeit !", "Ergebnis")
AREA = ("Flächeninhalt (Auftriebserzeugende Fläche in der Draufsicht)", "Eingabe")
THICKNESS_RESULT = ("Profildicke in Prozent", "Ergebnis")
CHORD = ("Profiltiefe", "Eingabe")
# Entry and result fields: accessible name, and the field by its label.
FIELDS = [
    ("Profildicke in Prozent", THICKNESS),
    ("Minimal-Re-Zahl", MIN_RE),
    ("Flächeninhalt", AREA),
    ("Modell-Masse", ("Modell-Masse ", "Eingabe")),
    ("Profildicke in Prozent", THICKNESS_RESULT),
    ("Profiltiefe", CHORD),
    ("Geschwindigkeit", ("Geschwindigkeit", "Eingabe")),
    ("Re-Zahl", ("Re-Zahl", "Ergebnis")),
]
RE_RESULT = FIELDS[-1][1]
# Each page's button (named in words), the result field it writes, and the start result.
BUTTONS = [
    ("Minimal-Re-Zahl berechnen", MIN_RE, "100000"),
    ("Profildicke in Prozent berechnen", THICKNESS_RESULT, "10" + DECIMAL + "55"),
    ("Re-Zahl berechnen", RE_RESULT, "  291375"),
]
SCROLL_BUTTONS = {"Nach links scrollen", "Nach rechts scrollen"}
# The pages, named by their tabs, and the unit boxes by their units.
PAGES = {"Empirische Formeln", "Minimal-ReZahl", "Flächenbelastung und Profildicke", "Fundierte Formeln", "Re-Zahl berechnen"}
UNIT_BOXES = {"Einheit der Fläche", "Einheit der Masse", "Einheit der Geschwindigkeit", "Einheit der Profiltiefe"}
# What the result fields announce after each button's press: what the result is, and its value.
ANNOUNCED = {
    "Minimal-Re-Zahl berechnen": "Minimal-Re-Zahl: 100000",
    "Profildicke in Prozent berechnen": "Profildicke in Prozent: 10" + DECIMAL + "55",
    "Re-Zahl berechnen": "Re-Zahl: 291375",
}
# Entry fields typed into from the X keyboard, by their labels, and the label of their page's result.
TYPED_PAGES = [(AREA, THICKNESS_RESULT), (THICKNESS, MIN_RE)]
# From "Minimal-ReZahl" on: the page keys, the number typed, the result field and what it shows.
TYPED_STEPS = [
    (["ctrl+Tab"], "77", TYPED_PAGES[0][1], " 8" + DECIMAL + "92"),
    (["ctrl+Next", "ctrl+Next"], "12", TYPED_PAGES[1][1], "120000"),
]
# Page keys from the X keyboard (xdotool), from "Minimal-ReZahl" on, and the first entry field of
# the page each one must show, focused, by its label.
PAGE_KEYS = [
    ("ctrl+Tab", AREA),
    ("ctrl+Next", CHORD),
    ("ctrl+Tab", THICKNESS),
    ("ctrl+shift+Tab", CHORD),
    ("ctrl+Prior", AREA),
    ("ctrl+shift+Tab", THICKNESS),
]


# From "Profildicke in Prozent" on: keys to the area's unit box, then the arrow keys, each with the
# unit the box shows after it.
UNIT_KEYS = [
    (["ctrl+Tab", "shift+Tab"], "[dm^2] ; Quadrat-Dezimeter"),
    (["Down"], "[m^2] ; Quadrat-Meter"),
    (["Up"], "[dm^2] ; Quadrat-Dezimeter"),
]


def find_application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def labelled_by(node):
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = next((i for i, n in enumerate(names) if n.lower() == "press"), None)
    if index is None:
        return names, False
    return names, action.doAction(index)


# Announcements as they arrive: a notification shown (Qt 6.4) or an announcement event (Qt 6.8).
announcements = []


def on_shown(event):
    if event.detail1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        announcements.append(event.source.name)


def on_object_event(event):
    if event.type.startswith("object:announcement"):
        announcements.append(str(event.any_data))


def whole_runs(node):
    """The attribute runs of a field's text as (offset, start, end) where they do not cover it all."""
    text = node.queryText()
    count = text.characterCount
    wrong = []
    for offset in range(count):
        _, start, end = text.getAttributeRun(offset, False)
        if (start, end) != (0, count):
            wrong.append((offset, start, end))
    return wrong


def label_of(node):
    """The field's label's name, and the first word of its description."""
    if node is None:
        return None
    return next((t.name for t in labelled_by(node)), None), node.description.split(":")[0]


def main():
    app = wait_for(lambda: find_application("Kolibra"), 20)
    if not check(app is not None, 'an application named "Kolibra" is on the bus'):
        return
    window = wait_for(lambda: next((n for n in app if n is not None and n.name.startswith(CAPTION_START)), None))
    if not check(window is not None, "its window is in the tree: %r" % (window.name if window else None)):
        return
    # Listening once the window is there: a listener registered while Qt's bridge was starting
    # was missed now and then (Qt 6.8).
    pyatspi.Registry.registerEventListener(on_shown, "object:state-changed:showing")
    # Qt 6.8 sends its announcements only to clients that listen to all object events.
    pyatspi.Registry.registerEventListener(on_object_event, "object")
    nodes = list(walk(window))
    texts = [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT]

    # Entry and result fields: named, and labelled by their label.
    field_of_label = {}
    for name, label in FIELDS:
        matches = [n for n in texts if n.name == name and label_of(n) == label]
        if check(len(matches) == 1, 'field "%s" labelled by "%s"' % (name, label)):
            field_of_label[label] = matches[0]
    # An entry's description names the unit its box has chosen.
    for label, unit in [(AREA, "Quadrat-Dezimeter"), (CHORD, "Millimeter")]:
        field = field_of_label.get(label)
        said = field.description if field is not None else None
        check(said is not None and said.endswith(", in " + unit), "%r is described in %s: %r" % (label[0], unit, said))
    unnamed = [n for n in texts if not n.name and n.parent.getRole() != pyatspi.ROLE_COMBO_BOX]
    check(not unnamed, "every text field has a name (%d without)" % len(unnamed))

    # A frame a screen reader reads the title of; pages named by their tabs, with no layered pane
    # between them and their tab control; unit boxes named by their units; the remarks apart.
    check(window.getRole() == pyatspi.ROLE_FRAME, "the window is a frame (%s)" % window.getRoleName())
    pages = {n.name for n in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB and n.parent.getRole() != pyatspi.ROLE_PAGE_TAB_LIST}
    check(pages == PAGES, "the pages are page tabs named by their tabs: %s" % sorted(pages))
    layered = [n for n in nodes if n.getRole() == pyatspi.ROLE_LAYERED_PANE]
    check(not layered, "no layered pane around the pages (%d)" % len(layered))
    boxes = {n.name for n in nodes if n.getRole() == pyatspi.ROLE_COMBO_BOX}
    check(boxes == UNIT_BOXES, "the unit boxes are named by their units: %s" % sorted(boxes))
    remarks = [n for n in texts if n.name.startswith("Bemerkung")]
    said = sorted({t.name for n in remarks for t in labelled_by(n)})
    check(len(remarks) == 3 and len(said) == 3 and all(t.name == n.name for n in remarks for t in labelled_by(n)),
          "the three remarks are labelled apart: %s" % said)
    # Every field's text in one attribute run: a screen reader ends the line it speaks where the
    # last run ends.
    for label, field in field_of_label.items():
        wrong = whole_runs(field)
        check(not wrong, "the text of %r is one attribute run (runs at offset: %s)" % (field.name, wrong[:3]))

    def focused_entry():
        focused = [n for n in walk(window) if n.getRole() == pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_FOCUSED)]
        return focused[0] if len(focused) == 1 and focused[0].getState().contains(pyatspi.STATE_SHOWING) else None

    def only_focus(step, wanted):
        """After `step`: exactly one object of the application says it is focused, and it is the
        one `wanted` accepts."""
        found = wait_for(lambda: (lambda f: f if len(f) == 1 and wanted(f[0]) else None)(focused(app)), 5)
        found = found or focused(app)
        check(len(found) == 1 and wanted(found[0]), "%s: one object is focused, the expected one (focused: %s)" % (
            step, ["%s %r" % (n.getRoleName(), n.name) for n in found]))

    # Typed on the X keyboard as a person types, before any box has been open: the window has the
    # keyboard from the start, without a window manager too; then a page key, a number into the
    # page's first entry field, Enter, and the page's result.
    first = wait_for(lambda: label_of(focused_entry()), 5)
    check(first == THICKNESS, "at start the field labelled %r has the focus (focused: %r)" % (THICKNESS, first))
    only_focus("at start", lambda n: label_of(n) == THICKNESS)
    typed = {label: text_of(field_of_label[label]) for label, _ in TYPED_PAGES if label in field_of_label}
    for keys, text, label, expected in TYPED_STEPS:
        for key in keys:
            subprocess.run(["xdotool", "key", key], check=True)
        subprocess.run(["xdotool", "type", text], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        field = field_of_label.get(label)
        shown = field is not None and wait_for(lambda: text_of(field) == expected, 5) and text_of(field)
        check(shown == expected, "%s, typing %s and Enter: %r reads %r (expected %r)" % (
            " ".join(keys), text, label, text_of(field) if field else None, expected))
        only_focus("%s, typing %s and Enter" % (" ".join(keys), text), lambda n: n.getRole() == pyatspi.ROLE_TEXT)
    # The entries as they were, for the button checks below.
    for label, text in typed.items():
        field_of_label[label].queryEditableText().setTextContents(text)

    # The buttons: a press action, and the start result readable in the result field.
    for caption, result_label, expected in BUTTONS:
        button = next((n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == caption), None)
        if not check(button is not None, 'button "%s" is in the tree' % caption):
            continue
        del announcements[:]
        names, pressed = press(button)
        check(pressed, 'button "%s" offers a press action (actions %s)' % (caption, names))
        wait_for(lambda: announcements, 5)
        check(announcements == [ANNOUNCED[caption]], 'after the press of "%s" the result is announced: %s' % (caption, announcements))
        field = field_of_label.get(result_label)
        if field is None:
            continue
        shown = wait_for(lambda: text_of(field) == expected and expected, 5) and text_of(field)
        check(shown == expected, 'after the press "%s" reads %r (expected %r)' % (field.name, text_of(field), expected))

    # A rejected entry: the box reaches the client as an alert that carries the message.
    entry = field_of_label.get(THICKNESS)
    button = next((n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Minimal-Re-Zahl berechnen"), None)
    if entry is not None and button is not None:
        entry.queryEditableText().setTextContents("abc")
        check(text_of(entry) == "abc", 'the entry field takes "abc" through the editable text interface')
        del announcements[:]
        press(button)
        alert = wait_for(lambda: next((n for n in app if n is not None and n.getRole() == pyatspi.ROLE_ALERT), None))
        if check(alert is not None, "the rejection box appears as an alert"):
            says = [n.name for n in walk(alert)] + [alert.description]
            check(REJECTION in says, "the alert carries the message %r (it says %r)" % (REJECTION, [s for s in says if s]))
            ok = next((n for n in walk(alert) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON), None)
            if check(ok is not None, "the alert has a button: %r" % (ok.name if ok else None)):
                press(ok)
                gone = wait_for(lambda: not any(n is not None and n.getRole() == pyatspi.ROLE_ALERT for n in app), 5)
                check(gone, "pressing it closes the alert")
                only_focus("the alert closed", lambda n: label_of(n) == THICKNESS)
        check(not announcements, "a rejected entry announces nothing: %s" % announcements)

    # Ctrl+Tab and its kin from the X keyboard, as a screen reader's user steps through the pages.
    for key, label in PAGE_KEYS:
        subprocess.run(["xdotool", "key", key], check=True)
        wait_for(lambda: label_of(focused_entry()) == label, 5)
        shown = label_of(focused_entry())
        check(shown == label, "%s: the field labelled %r has the focus (focused: %r)" % (key, label, shown))
        only_focus(key, lambda n, label=label: label_of(n) == label)

    # The unit box changed by the arrow keys: the box alone has the focus, its list closed.
    for keys, unit in UNIT_KEYS:
        for key in keys:
            subprocess.run(["xdotool", "key", key], check=True)
        box = wait_for(lambda: next((n for n in focused(app) if n.getRole() == pyatspi.ROLE_COMBO_BOX), None), 5)
        part = box and next((n for n in box if n is not None and n.getRole() == pyatspi.ROLE_TEXT), None)
        value = part and wait_for(lambda: text_of(part) == unit and unit, 5) and text_of(part)
        check(box is not None and box.name == "Einheit der Fläche" and value == unit,
              "%s: the area's unit box shows %r (focused box %r, showing %r)" % (
                  " ".join(keys), unit, box.name if box else None, value))
        only_focus(" ".join(keys), lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX and n.name == "Einheit der Fläche")

    # The tab controls' scroll buttons speak German like the rest of the window.
    scroll = sorted({n.name for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.parent.getRole() == pyatspi.ROLE_PAGE_TAB_LIST})
    check(set(scroll) == SCROLL_BUTTONS, "the tab scroll buttons are named %s" % scroll)


main()
print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
