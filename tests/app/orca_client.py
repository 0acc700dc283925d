# What Orca speaks while a blind user works Kolibra by keyboard: each step presses its keys on the
# X keyboard (xdotool), waits until Orca has been silent for a moment, and judges the utterances
# Orca's debug log shows since the step began: what must be heard, and what must not (a value cut
# short, layout noise, an announcement after a rejection). Prints each step with Orca's lines;
# exits 1 when any step failed. Run by orca_test.sh, with the debug log's path and the count of
# utterances before Kolibra started as arguments.
import re
import subprocess
import sys
import time

import pyatspi

from atspi_checks import CAPTION_START, check, failures, wait_for, walk

CAPTION = re.escape(CAPTION_START)
# What Orca 43 and 47 call Qt's layered pane: said on every move into a page, and meaning nothing.
NOISE = r"layered pane|Schichtleiste|Ebenenbereich"
# An utterance's end: its closing quote, then the voice settings Orca appends ({'established': ...}).
CLOSED = re.compile(r"'\s*(\{'established'.*\})?\s*$")
# The first entry field, by its label (Orca 43) or its accessible name (Orca 48): words both.
ENTRY = r"Profildicke in Prozent"
# Symbols that the default punctuation level speaks as words of their own ("Eckige Klammer auf
# dm Dach 2 Eckige Klammer zu Semikolon"), wherever they reach the voice in a name or a value.
SYMBOLS = r"\[|\]|\^|_|;|/|Eckige Klammer|Dach|Unterstrich|Semikolon|Schrägstrich"

def orca_version():
    """Orca's major version, 0 where it cannot be read."""
    try:
        said = subprocess.run(["orca", "--version"], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.SubprocessError):
        return 0
    found = re.search(r"(\d+)\.\d+", said)
    return int(found.group(1)) if found else 0


ORCA = orca_version()
# A unit box's unit in words. Orca 43 reads an editable combo box's value from its text part, which
# shows the item as it is ("[dm^2] ; Quadrat-Dezimeter"), and tells no place among the items for
# it; Orca 48 reads the value and the place the box gives.
BOX_SYMBOLS = [SYMBOLS] if ORCA >= 48 else []
BOX_PLACE = [r"2 von 3"] if ORCA >= 48 else []
SILENCE = 0.8  # seconds without a new utterance that end a step; a cut value follows within 0.1 s


class Speech:
    """The utterances in Orca's debug log, in order."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        with open(self.path, "rb") as log:
            text = log.read().decode("utf-8", "replace")
        said = []
        rows = text.splitlines()
        for i, line in enumerate(rows):
            if "SPEECH OUTPUT: '" not in line:
                continue
            body = line.split("SPEECH OUTPUT: '", 1)[1].rstrip()
            # An utterance with line breaks goes on in the following lines, up to its closing quote
            # and the voice settings Orca appends ({...}), which are not part of what it says.
            while not CLOSED.search(body) and i + 1 < len(rows):
                i += 1
                body += "\n" + rows[i].rstrip()
            said.append(CLOSED.sub("", body).strip())
        return said

    def since(self, mark, complete, within=12.0):
        """What was said after `mark` (a count of lines), once Orca has been silent for SILENCE
        and what was said is `complete`, or once `within` seconds have passed: a slow build (the
        sanitizers') may speak the focused field a second after the key's echo."""
        start = time.monotonic()
        count, changed = len(self.lines()), time.monotonic()
        while True:
            time.sleep(0.05)
            said = self.lines()
            if len(said) != count:
                count, changed = len(said), time.monotonic()
            if count > mark and time.monotonic() - changed >= SILENCE and complete(said[mark:]):
                break
            if time.monotonic() - start >= within:
                break
        return self.lines()[mark:]


def keys(*names):
    def press():
        for name in names:
            if name.startswith("type:"):
                subprocess.run(["xdotool", "type", "--delay", "60", name[5:]], check=True)
            else:
                subprocess.run(["xdotool", "key", name], check=True)
    return press


def tab_extents(caption):
    """The tab bar's tab with `caption`, found over AT-SPI, as (x, y, width, height) on screen."""
    app = next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "Kolibra"), None)
    if app is None:
        return None
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_PAGE_TAB and node.name == caption and node.parent.getRole() == pyatspi.ROLE_PAGE_TAB_LIST:
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return e.x, e.y, e.width, e.height
    return None


def click_tab(caption):
    def press():
        extents = wait_for(lambda: tab_extents(caption), 5)
        if extents is None:
            return
        x, y, w, h = extents
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)
    return press


# The steps in order, from Kolibra's start on: a name, what to do (None: nothing, just listen), the
# patterns what Orca says must match (each somewhere, in this order), and those it must not match.
STEPS = [
    ("start: the window, both pages, the field and its value", None,
     [CAPTION, r"Empirische Formeln", r"Minimal-ReZahl", ENTRY, r"\b10\b"],
     [NOISE, r"\b1 ausgewählt", r"(?ms)^10\b.*^10\b", r"\[%\]"]),
    ("typing 11,7", keys("type:11,7"), [], []),
    ("Return on Minimal-ReZahl: the result announced", keys("Return"),
     [r"Minimal-Re-Zahl: 117000"], []),
    ("Tab to the button: its caption in words", keys("Tab"), [r"Minimal-Re-Zahl berechnen"], [SYMBOLS]),
    ("Tab to the result: the value whole, once", keys("Tab"),
     [r"Minmal ReZahl", r"\b117000\b"], [r"\b11700\b", r"(?s)117000.*117000"]),
    ("back to the entry, typing 12 and Tab to the button", keys("shift+Tab", "shift+Tab", "type:12", "Tab"), [], []),
    ("Space on Button1: the result announced", keys("space"), [r"Minimal-Re-Zahl: 120000"], []),
    ("Ctrl+Tab: the inner page's name, the field, its value whole", keys("ctrl+Tab"),
     [r"Flächenbelastung und Profildicke", r"Flächeninhalt", r"\b55\b"], [NOISE, r"\b5 ausgewählt"]),
    ("Return on Flächenbelastung: the result announced", keys("Return"),
     [r"Profildicke in Prozent: 10,55"], []),
    ("Shift+Tab to the area's unit box: its name, then its unit in words", keys("shift+Tab"),
     [r"Einheit der Fläche", r"Quadrat-Dezimeter"], BOX_SYMBOLS),
    ("Where am I on the area's unit box: its name, its unit, the unit's place among three", keys("KP_Enter"),
     [r"Einheit der Fläche", r"Quadrat-Dezimeter"] + BOX_PLACE, [r"1 von 2"] + BOX_SYMBOLS),
    ("Down, Tab to the area: its description names the unit now chosen", keys("Down", "Tab"),
     [r"Flächeninhalt", r"\b55\b", r"in Quadrat-Meter\b"], [r"gewählten Einheit", SYMBOLS]),
    ("Shift+Tab back to the box, Up: the unit before", keys("shift+Tab", "Up"),
     [r"Quadrat-Dezimeter"], BOX_SYMBOLS),
    ("Tab over both entries to the mass's unit box", keys("Tab", "Tab", "Tab"),
     [r"Einheit der Masse", r"Gramm"], BOX_SYMBOLS),
    ("Down, Shift+Tab to the mass: its description names the unit now chosen", keys("Down", "shift+Tab"),
     [r"Modell-Masse", r"\b2000\b", r"in Kilo-Gramm\b"], [r"gewählten Einheit", SYMBOLS]),
    ("Tab back to the box, Up: the unit before", keys("Tab", "Up"), [r"\bGramm\b"], BOX_SYMBOLS),
    # A unit typed over the chosen one is what the box is worth (the page counts "k" in grams, as
    # the box chose nothing), and Orca's where-am-I reads the box as it shows, not the unit before.
    ("typing k over the mass's unit", keys("ctrl+a", "type:k"), [r"\bk\b"], []),
    ("where am I (KP_Enter): the box as it shows", keys("KP_Enter"), [r"\bk\b"], [r"Gramm"]),
    ("Tab to the button: its caption in words", keys("Tab"), [r"Profildicke in Prozent berechnen"], [SYMBOLS]),
    ("Space on Button2: the result announced", keys("space"), [r"Profildicke in Prozent: 10,55"], []),
    ("Tab to the result: the value whole", keys("Tab"), [r"\b10,55\b"], [r"\b10,5\b"]),
    ("Ctrl+PgDn: both pages' names, the field, its value whole", keys("ctrl+Next"),
     [r"Fundierte Formeln", r"Re-Zahl berechnen", r"Profiltiefe", r"\b300\b"], [NOISE, r"\b30 ausgewählt"]),
    ("Return on Re-Zahl berechnen: the result announced", keys("Return"), [r"Re-Zahl: 291375"], []),
    ("Tab to the speed's unit box", keys("Tab", "Tab"), [r"Einheit der Geschwindigkeit", r"Kilometer pro Stunde"],
     BOX_SYMBOLS),
    ("Tab to the chord's unit box", keys("Tab"), [r"Einheit der Profiltiefe", r"Millimeter"], BOX_SYMBOLS),
    ("Tab to the button, Space: the result announced", keys("Tab", "space"), [r"Re-Zahl: 291375"], []),
    ("Tab to the result: the value whole", keys("Tab"), [r"\b291375\b"], [r"\b29137\b"]),
    ("Ctrl+PgUp: both pages' names", keys("ctrl+Prior"),
     [r"Empirische Formeln", r"Flächenbelastung und Profildicke", r"\b55\b"], [NOISE]),
    ("Ctrl+Shift+Tab: the inner page's name", keys("ctrl+shift+Tab"), [r"Minimal-ReZahl", ENTRY, r"\b12\b"], [NOISE]),
    ("a click on a tab: the page's name", click_tab("Fundierte Formeln"),
     [r"Fundierte Formeln", r"Re-Zahl berechnen", r"\b300\b"], [NOISE]),
    ("Shift+Tab to the remark: which one it is", keys("shift+Tab"), [r"Bemerkung zur Re-Zahl"], []),
    ("Orca's read title (Insert+KP_Enter)", keys("Insert+KP_Enter"), [CAPTION], []),
    ("Ctrl+Tab, abc and Return: the rejection box, no result", keys("ctrl+Tab", "type:abc", "Return"),
     [r"Fehlerhafte Eingabe ! , bitte nur Zahlenwerte eintragen"], [r"Minimal-Re-Zahl:"]),
    ("OK closes the box: the field, its text once", keys("Return"),
     [ENTRY, r"\babc\b"], [r"(?ms)^abc\b.*^abc\b"]),
    ("12, Alt+M, Alt+B, Alt+P, Alt+E and Return: no letter typed, the result announced",
     keys("type:12", "alt+m", "alt+b", "alt+p", "alt+e", "Return"),
     [r"Minimal-Re-Zahl: 120000"], [r"Fehlerhafte Eingabe"]),
    ("Ctrl+Tab, area 0 and Return: the error dialog, no result", keys("ctrl+Tab", "type:0", "Return"),
     [r"Press OK to ignore", r"OK"], [r"Profildicke in Prozent:"]),
    ("OK closes the dialog: the field, its value once", keys("Return"),
     [r"Flächeninhalt", r"\b0\b"], [r"(?ms)^0\b.*^0\b"]),
]


def in_order(patterns, said):
    """Each pattern found in `said` after the one before it."""
    position = 0
    for pattern in patterns:
        found = re.compile(pattern).search(said, position)
        if not found:
            return pattern
        position = found.start()
    return None


def main():
    speech = Speech(sys.argv[1])
    mark = int(sys.argv[2])
    for name, action, heard, unheard in STEPS:
        if action is not None:
            mark = len(speech.lines())
            action()
        said = speech.since(mark, lambda said: in_order(heard, "\n".join(said)) is None)
        mark += len(said)
        joined = "\n".join(said)
        missing = in_order(heard, joined)
        wrong = [p for p in unheard if re.search(p, joined, re.MULTILINE)]
        problems = ([] if missing is None else ["not heard: %r" % missing]) + ["heard: %r" % p for p in wrong]
        check(not problems, "%s%s\n      Orca: %s" % (name, " (" + "; ".join(problems) + ")" if problems else "",
                                                     " | ".join(u.replace("\n", " / ") for u in said) if said else "(nothing)"))


main()
print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
