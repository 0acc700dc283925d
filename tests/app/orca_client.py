# What a blind user hears from Orca while working Kolibra by keyboard: each step presses its keys
# on the X keyboard (xdotool), waits until the synthesizer has been idle for a moment, and judges
# what Orca sent it since the step began, from speech-dispatcher's protocol log: what must be heard
# (sent, and not cancelled before the step ended: Orca's own log shows an utterance before Orca
# may cut it off), and what must not be sent at all (a value cut short, layout noise, an
# announcement after a rejection). Prints each step with what reached the voice; exits 1 when any
# step failed. Run by orca_test.sh, with the order of the start ("orca-first", or "kolibra-first"
# for Orca started while Kolibra runs), the protocol log's path and its size before Kolibra
# started as arguments.
import html
import re
import subprocess
import sys
import time

import pyatspi

from atspi_checks import CAPTION_START, check, failures, wait_for, walk

CAPTION = re.escape(CAPTION_START)
# What Orca 43 and 47 call Qt's layered pane: said on every move into a page, and meaning nothing.
NOISE = r"layered pane|Schichtleiste|Ebenenbereich"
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
# Symbols in an entry's description (the Down before it speaks the box's unit as Orca 43 reads it).
DESCRIBED_SYMBOLS = r"Eingabe: .*(%s)" % SYMBOLS


def box_place(item):
    """The chosen unit's place among the box's three, where Orca tells it."""
    return [r"\b%d von 3\b" % item] if ORCA >= 48 else []
SILENCE = 0.8  # seconds without a new utterance that end a step; a cut value follows within 0.1 s


# speech-dispatcher's protocol log: one entry per piece of a client's conversation, its data
# between "|" and the closing "| (length)".
LOG_ENTRY = re.compile(r"^\[\w{3} \w{3} +\d+ [\d:]+ \d{4} : \d+\] speechd:\s+", re.MULTILINE)
DATA = re.compile(r"(\d+):DATA:\|(.*)\| \(\d+\)\s*$", re.DOTALL)
CUT = "(cancelled)"
# Orca's German names of the keys the steps press, as it echoes them; a typed character is echoed
# as itself, the comma by its name.
KEY_ECHOES = {"Enter", "Tab", "Leerzeichen", "Komma", "Steuerung links", "Umschalt links", "Alt links", "Bild ab", "Bild auf"}


class Speech:
    """What Orca sent to the synthesizer, in order: each text (an utterance, a spoken character or
    key) and each cancel, read from speech-dispatcher's protocol log from `offset` on."""

    def __init__(self, path, offset=0):
        self.path, self.offset = path, offset

    def events(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                text = log.read().decode("utf-8", "replace").replace("\r", "")
        except FileNotFoundError:
            return []
        starts = [m.end() for m in LOG_ENTRY.finditer(text)]
        ends = [m.start() for m in LOG_ENTRY.finditer(text)][1:] + [len(text)]
        streams, events = {}, []
        for start, end in zip(starts, ends):
            data = DATA.match(text, start, end)
            if not data:
                continue
            client, chunk = data.group(1), data.group(2)
            state = streams.setdefault(client, {"buffer": "", "speaking": None})
            state["buffer"] += chunk
            *lines, state["buffer"] = state["buffer"].split("\n")
            for line in lines:
                if state["speaking"] is not None:
                    if line == ".":
                        events.append(("say", plain(state["speaking"])))
                        state["speaking"] = None
                    else:
                        line = line[1:] if line.startswith("..") else line
                        state["speaking"] += ("\n" if state["speaking"] else "") + line
                    continue
                command, _, argument = line.partition(" ")
                command = command.upper()
                if command == "SPEAK":
                    state["speaking"] = ""
                elif command == "CANCEL":
                    events.append(("cancel", None))
                elif command in ("CHAR", "KEY"):
                    events.append(("say", argument))
        return events

    def since(self, mark, complete, within=12.0):
        """What was sent after `mark` (a count of events), once the synthesizer has been idle for
        SILENCE and what was sent is `complete`, or once `within` seconds have passed: a slow
        build (the sanitizers') may speak the focused field a second after the key's echo."""
        start = time.monotonic()
        count, changed = len(self.events()), time.monotonic()
        while True:
            time.sleep(0.05)
            events = self.events()
            if len(events) != count:
                count, changed = len(events), time.monotonic()
            if count > mark and time.monotonic() - changed >= SILENCE and complete(events[mark:]):
                break
            if time.monotonic() - start >= within:
                break
        return self.events()[mark:]


def plain(text):
    """An utterance as the voice speaks it: SSML's marks and tags dropped."""
    if text.lstrip().startswith("<speak"):
        text = html.unescape(re.sub(r"<[^>]*>", "", text))
    return text.strip()


def echo(event):
    """Whether `event` is Orca's echo of a key the test pressed."""
    kind, text = event
    return kind == "say" and (len(text) == 1 or text in KEY_ECHOES)


def heard(events):
    """The utterances the voice speaks to their end: those after the last cancel. A cancel Orca
    makes to echo a key belongs to the key's press, which came before what the key made Kolibra
    do, even where Orca 48 echoes the key after it has begun to speak that (Enter, after the box
    that Enter brought up): it cuts nothing the key caused."""
    last = max((i for i, (kind, _) in enumerate(events)
                if kind == "cancel" and not (i + 1 < len(events) and echo(events[i + 1]))), default=-1)
    return [text for kind, text in events[last + 1:] if kind == "say"]


def shown(events):
    return " | ".join(CUT if kind == "cancel" else text.replace("\n", " / ") for kind, text in events)


def keys(*names):
    """Presses the keys named, types the text after "type:", and at "pause" waits as a user
    does who listens to the echo of what was typed before pressing on: Orca 48 echoes typed
    keys late, and an echo that comes after the key's result cuts it off."""
    def press():
        for name in names:
            if name == "pause":
                time.sleep(1.5)
            elif name.startswith("type:"):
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
     [r"Einheit der Fläche", r"Quadrat-Dezimeter"], [r"^\[dm\^2\] ; Quadrat-Dezimeter \w"] + BOX_SYMBOLS),
    ("Where am I on the area's unit box: its name, its unit, the unit's place among three", keys("KP_Enter"),
     [r"Einheit der Fläche", r"Quadrat-Dezimeter"] + box_place(2), [r"1 von 2"] + BOX_SYMBOLS),
    ("Down in the area's unit box: the next unit", keys("Down"), [r"Quadrat-Meter"],
     [r"Quadrat-Dezimeter"] + BOX_SYMBOLS),
    # Orca 48 may follow the chosen item as its locus of focus; where-am-I still tells the box.
    ("Where am I after Down: the box's name, its unit, the unit's place among three", keys("KP_Enter"),
     [r"Einheit der Fläche", r"Quadrat-Meter"] + box_place(3),
     [r"Listenobjekt", r"von 2\b"] + BOX_SYMBOLS),
    ("Up in the area's unit box: the unit before", keys("Up"), [r"Quadrat-Dezimeter"],
     [r"Quadrat-Meter"] + BOX_SYMBOLS),
    ("Down, Tab to the area: its description names the unit now chosen", keys("Down", "Tab"),
     [r"Flächeninhalt", r"\b55\b", r"in Quadrat-Meter\b"], [r"gewählten Einheit", DESCRIBED_SYMBOLS] + BOX_SYMBOLS),
    ("Shift+Tab back to the box, Up: the unit before", keys("shift+Tab", "Up"),
     [r"Quadrat-Dezimeter"], BOX_SYMBOLS),
    ("Tab over both entries to the mass's unit box", keys("Tab", "Tab", "Tab"),
     [r"Einheit der Masse", r"Gramm"], BOX_SYMBOLS),
    ("Down in the mass's unit box: the next unit", keys("Down"), [r"Kilo-Gramm"], BOX_SYMBOLS),
    ("Up in the mass's unit box: the unit before", keys("Up"), [r"Gramm"], [r"Kilo-Gramm"] + BOX_SYMBOLS),
    ("Down, Shift+Tab to the mass: its description names the unit now chosen", keys("Down", "shift+Tab"),
     [r"Modell-Masse", r"\b2000\b", r"in Kilo-Gramm\b"], [r"gewählten Einheit", DESCRIBED_SYMBOLS] + BOX_SYMBOLS),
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
    ("Where am I after a page switch: the field, not the page's tab", keys("KP_Enter"),
     [r"Profiltiefe", r"\b300\b"], [r"Seitenreiter"]),
    ("Tab to the speed's unit box", keys("Tab", "Tab"), [r"Einheit der Geschwindigkeit", r"Kilometer pro Stunde"],
     BOX_SYMBOLS),
    ("Up in the speed's unit box: the unit before", keys("Up"), [r"Meter pro Sekunde"],
     [r"Kilometer pro Stunde"] + BOX_SYMBOLS),
    ("Down in the speed's unit box: the next unit", keys("Down"), [r"Kilometer pro Stunde"],
     [r"Meter pro Sekunde"] + BOX_SYMBOLS),
    ("Tab to the chord's unit box", keys("Tab"), [r"Einheit der Profiltiefe", r"Millimeter"], BOX_SYMBOLS),
    ("Down in the chord's unit box: the next unit", keys("Down"), [r"\bMeter\b"], [r"Millimeter"] + BOX_SYMBOLS),
    ("Up in the chord's unit box: the unit before", keys("Up"), [r"Millimeter"], [r"\bMeter\b"] + BOX_SYMBOLS),
    ("Tab to the button, Space: the result announced", keys("Tab", "space"), [r"Re-Zahl: 291375"], []),
    ("Tab to the result: the value whole", keys("Tab"), [r"\b291375\b"], [r"\b29137\b"]),
    ("Ctrl+PgUp: both pages' names", keys("ctrl+Prior"),
     [r"Empirische Formeln", r"Flächenbelastung und Profildicke", r"\b55\b"], [NOISE]),
    ("Ctrl+Shift+Tab: the inner page's name", keys("ctrl+shift+Tab"), [r"Minimal-ReZahl", ENTRY, r"\b12\b"], [NOISE]),
    ("a click on a tab: the page's name", click_tab("Fundierte Formeln"),
     [r"Fundierte Formeln", r"Re-Zahl berechnen", r"\b300\b"], [NOISE]),
    ("Shift+Tab to the remark: which one it is", keys("shift+Tab"), [r"Bemerkung zur Re-Zahl"], []),
    ("Orca's read title (Insert+KP_Enter)", keys("Insert+KP_Enter"), [CAPTION], []),
    ("Ctrl+Tab, abc and Return: the rejection box, no result", keys("ctrl+Tab", "type:abc", "pause", "Return"),
     [r"Fehlerhafte Eingabe ! , bitte nur Zahlenwerte eintragen"], [r"Minimal-Re-Zahl:"]),
    ("OK closes the box: the field, its text once", keys("Return"),
     [ENTRY, r"\babc\b"], [r"(?ms)^abc\b.*^abc\b"]),
    ("12, Alt+M, Alt+B, Alt+P, Alt+E and Return: no letter typed, the result announced",
     keys("type:12", "alt+m", "alt+b", "alt+p", "alt+e", "pause", "Return"),
     [r"Minimal-Re-Zahl: 120000"], [r"Fehlerhafte Eingabe"]),
    ("Ctrl+Tab, area 0 and Return: the error dialog, no result", keys("ctrl+Tab", "type:0", "pause", "Return"),
     [r"Press OK to ignore", r"OK"], [r"Profildicke in Prozent:"]),
    ("OK closes the dialog: the field, its value once", keys("Return"),
     [r"Flächeninhalt", r"\b0\b"], [r"(?ms)^0\b.*^0\b"]),
]


# Orca started 3 seconds after Kolibra, with the focus in the first entry field: Orca finds the
# window and what has the focus, and follows it from there.
LATE_STEPS = [
    ("Orca's start: nothing but the field with the focus", None,
     [], [r"Fundierte Formeln", r"Einheit der", r"Kilometer pro Stunde", r"Millimeter"]),
    ("Where am I: the field with the focus", keys("KP_Enter"), [ENTRY, r"\b10\b"], [r"Seitenreiter"]),
    ("Ctrl+PgDn: the inner page's name, the field, its value whole", keys("ctrl+Next"),
     [r"Flächenbelastung und Profildicke", r"Flächeninhalt", r"\b55\b"], [NOISE]),
    ("Return on Flächenbelastung: the result announced", keys("Return"), [r"Profildicke in Prozent: 10,55"], []),
    ("Shift+Tab to the area's unit box, Down: the next unit", keys("shift+Tab", "Down"),
     [r"Quadrat-Meter"], BOX_SYMBOLS),
    ("Up: the unit before", keys("Up"), [r"Quadrat-Dezimeter"], [r"Quadrat-Meter"] + BOX_SYMBOLS),
    ("Ctrl+Tab: both pages' names, the field", keys("ctrl+Tab"),
     [r"Fundierte Formeln", r"Re-Zahl berechnen", r"Profiltiefe", r"\b300\b"], [NOISE]),
    ("Ctrl+Shift+Tab: both pages' names, the field", keys("ctrl+shift+Tab"),
     [r"Empirische Formeln", r"Flächenbelastung und Profildicke", r"Flächeninhalt", r"\b55\b"], [NOISE]),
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
    order, path, offset = sys.argv[1], sys.argv[2], int(sys.argv[3])
    speech = Speech(path, offset)
    mark = 0
    for name, action, wanted, unwanted in STEPS if order == "orca-first" else LATE_STEPS:
        if action is not None:
            mark = len(speech.events())
            action()
        events = speech.since(mark, lambda events: in_order(wanted, "\n".join(heard(events))) is None)
        mark += len(events)
        sent = "\n".join(text for kind, text in events if kind == "say")
        missing = in_order(wanted, "\n".join(heard(events)))
        wrong = [p for p in unwanted if re.search(p, sent, re.MULTILINE)]
        problems = ([] if missing is None else ["not heard: %r" % missing]) + ["heard: %r" % p for p in wrong]
        check(not problems, "%s%s\n      voice: %s" % (name, " (" + "; ".join(problems) + ")" if problems else "",
                                                      shown(events) if events else "(nothing)"))


main()
print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
