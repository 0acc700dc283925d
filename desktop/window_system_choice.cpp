/*
 * Decides before Qt starts which window system it is to use, and words in German why none will do
 * or why the display was lost later. The environment comes in as plain structs and the servers are
 * reached only through the two probes handed in, so nothing here reads a variable or opens a
 * connection itself. The start-up decision first checks arguments and scaling variables, then lets
 * the choice of platform ask the probes and keep the entries that can work. When none is left, the
 * same probe answers are turned into the refusal text. The caller has to act on the result: drop
 * flags, notices, platform and refusal are only reported.
 */
#include "desktop/window_system_choice.h"

#include <algorithm>
#include <cmath>

namespace kolibra::desktop {
namespace {

bool IsX11(const QByteArray& name) { return name == "xcb"; }
// Expects a name already reduced by PlatformName(). Whatever begins with "wayland" counts, so
// "wayland-egl" does too.
bool IsWayland(const QByteArray& name) { return !IsX11(name) && IsDesktopPlatform(name); }

QString Local(const QByteArray& value) { return QString::fromLocal8Bit(value); }

const QString& Prefix() {
  static const QString prefix = QStringLiteral("Kolibra kann sein Fenster nicht öffnen: ");
  return prefix;
}

// The screen a DISPLAY ("[host]:number[.screen]") names; 0 without one.
QString ScreenOf(const QByteArray& display) {
  // Without a colon lastIndexOf() gives -1 and the whole text is searched. "host:0.2" gives "2",
  // ":0" gives "0".
  const QByteArray number = display.mid(display.lastIndexOf(':') + 1);
  const qsizetype dot = number.indexOf('.');
  return dot < 0 ? QStringLiteral("0") : Local(number.mid(dot + 1));
}

// What is wrong with a DISPLAY that is not "[host]:number[.screen]" with decimal numbers.
QString DisplayValueFault(const QByteArray& display) {
  // The last colon counts, since the host part may hold colons of its own.
  const qsizetype colon = display.lastIndexOf(':');
  if (colon < 0) return QStringLiteral("es fehlt der Doppelpunkt vor der Nummer der Anzeige");
  const QByteArray rest = display.mid(colon + 1);
  const qsizetype dot = rest.indexOf('.');
  const QByteArray number = rest.left(dot);
  const auto digits = [](const QByteArray& text) {
    // all_of() is true for an empty text, so emptiness has to be ruled out first.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(number)) return QStringLiteral("nach dem Doppelpunkt steht keine Nummer der Anzeige");
  if (dot < 0) return QStringLiteral("die Nummer der Anzeige ist nicht lesbar");
  if (dot + 1 == rest.size()) return QStringLiteral("nach dem Punkt fehlt die Nummer des Bildschirms");
  return QStringLiteral("nach dem Punkt steht keine Nummer des Bildschirms");
}

// A screen number beyond what libxcb reads without wrapping it around.
bool ScreenTooLarge(const QByteArray& display) {
  const QByteArray number = display.mid(display.lastIndexOf(':') + 1);
  const qsizetype dot = number.indexOf('.');
  if (dot < 0) return false;
  bool fits = false;
  // toInt() fails beyond 2147483647, so ":0.4294967296" is too large and ":0.7" is not. It fails
  // on letters as well, so the result means "too large" only for a value whose form is right;
  // X11Reason() asks only after kNoScreen.
  number.mid(dot + 1).toInt(&fits);
  // An empty screen number fails in toInt() too but is not a large one: ":0." gives false.
  return !fits && !number.mid(dot + 1).isEmpty();
}

QString X11Reason(const WindowSystemEnvironment& environment, DisplayAnswer answer) {
  const QString at = Local(environment.display);
  switch (answer) {
    case DisplayAnswer::kBadValue:
      // Both values go into one arg() call. With two chained calls a "%2" inside the user's
      // DISPLAY would be taken for the second placeholder.
      return QStringLiteral("DISPLAY=%1 ist kein Anzeigename der Form [Rechner]:Nummer[.Bildschirm]: %2")
          .arg(at, DisplayValueFault(environment.display));
    case DisplayAnswer::kUnset: return QStringLiteral("DISPLAY ist nicht gesetzt");
    case DisplayAnswer::kRefused:
      return QStringLiteral(
                 "der X-Server an DISPLAY=%1 hat die Verbindung abgelehnt (keine Berechtigung: siehe XAUTHORITY)")
          .arg(at);
    case DisplayAnswer::kNoScreen:
      if (ScreenTooLarge(environment.display)) {
        return QStringLiteral("die Bildschirmnummer %1 in DISPLAY=%2 ist zu groß")
            .arg(ScreenOf(environment.display), at);
      }
      return QStringLiteral("der X-Server an DISPLAY=%1 hat keinen Bildschirm %2")
          .arg(at, ScreenOf(environment.display));
    case DisplayAnswer::kStalled:
      return QStringLiteral("der X-Server an DISPLAY=%1 antwortet nicht (angehalten oder hängend)").arg(at);
    case DisplayAnswer::kAnswers:
      // The server lets the program in, and Qt did not get in all the same.
      return QStringLiteral("Qts X11-Plattform konnte an DISPLAY=%1 nicht starten (Paket libqt6gui6)").arg(at);
    // Also takes the answers that have wording only for Wayland, such as kBroken and
    // kNoRuntimeDir.
    default: return QStringLiteral("an DISPLAY=%1 antwortet kein Anzeigeserver").arg(at);
  }
}

QString WaylandReason(const WindowSystemEnvironment& environment, DisplayAnswer answer) {
  const QString at = Local(environment.wayland_display);
  switch (answer) {
    case DisplayAnswer::kUnset: return QStringLiteral("WAYLAND_DISPLAY ist nicht gesetzt");
    case DisplayAnswer::kNoRuntimeDir:
      return QStringLiteral("XDG_RUNTIME_DIR, worin WAYLAND_DISPLAY=%1 läge, ist nicht gesetzt").arg(at);
    case DisplayAnswer::kBroken:
      return QStringLiteral("die Wayland-Verbindung an WAYLAND_DISPLAY=%1 brach sofort ab").arg(at);
    case DisplayAnswer::kStalled:
      return QStringLiteral("der Wayland-Compositor an WAYLAND_DISPLAY=%1 antwortet nicht mehr").arg(at);
    case DisplayAnswer::kAnswers:
      return QStringLiteral("Qts Wayland-Plattform konnte an WAYLAND_DISPLAY=%1 nicht starten (Paket qt6-wayland)")
          .arg(at);
    // Also takes the answers worded only for X11, such as kRefused and kNoScreen.
    default: return QStringLiteral("an WAYLAND_DISPLAY=%1 antwortet kein Anzeigeserver").arg(at);
  }
}

// Which of the two window systems a platform list names. It decides which servers are probed and
// which reasons a refusal gives.
struct Wanted {
  bool x11 = false;
  bool wayland = false;
};

// Entries for other platforms set neither flag: "offscreen;xcb" wants X11 alone, "offscreen" wants
// nothing.
Wanted WantedBy(const QList<QByteArray>& entries) {
  Wanted wanted;
  for (const QByteArray& entry : entries) {
    wanted.x11 = wanted.x11 || IsX11(PlatformName(entry));
    wanted.wayland = wanted.wayland || IsWayland(PlatformName(entry));
  }
  return wanted;
}

// The order of the cases matters: a platform without desktop windows is blamed before missing
// displays, and single reasons come last. With QT_QPA_PLATFORM=wayland, DISPLAY set and a Wayland
// answer of kUnset, the text after the prefix reads "QT_QPA_PLATFORM=wayland, aber WAYLAND_DISPLAY
// ist nicht gesetzt."; X11 is not mentioned because it was not asked for.
QString Explain(const WindowSystemEnvironment& environment, Wanted wanted, DisplayAnswer x11, DisplayAnswer wayland) {
  if (!wanted.x11 && !wanted.wayland) {
    return Prefix() + QStringLiteral(
                          "die in QT_QPA_PLATFORM genannte Qt-Plattform „%1“ zeigt kein Fenster auf einem Desktop; "
                          "QT_QPA_PLATFORM entfernen oder auf xcb oder wayland setzen.")
                          .arg(Local(environment.qpa_platform));
  }
  if (environment.display.isEmpty() && environment.wayland_display.isEmpty()) {
    return Prefix() + QStringLiteral(
                          "keine grafische Anzeige, weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt; "
                          "Kolibra in einer Desktop-Sitzung starten oder DISPLAY auf einen laufenden X-Server setzen.");
  }
  QStringList reasons;
  if (wanted.x11) reasons << X11Reason(environment, x11);
  if (wanted.wayland) reasons << WaylandReason(environment, wayland);
  const QString asked = environment.qpa_platform.isEmpty()
                            ? QString()
                            : QStringLiteral("QT_QPA_PLATFORM=%1, aber ").arg(Local(environment.qpa_platform));
  return Prefix() + asked + reasons.join(QStringLiteral(", und ")) + QLatin1Char('.');
}

}  // namespace

// Cuts off the plugin's arguments and evens out blanks and case for comparing: " XCB:a=1" becomes
// "xcb". An empty entry stays empty.
QByteArray PlatformName(const QByteArray& entry) {
  const qsizetype colon = entry.indexOf(':');
  return (colon < 0 ? entry : entry.left(colon)).trimmed().toLower();
}

bool IsDesktopPlatform(const QByteArray& name) { return IsX11(name) || name.startsWith("wayland"); }

// Each probe runs at most once, and only if its system is wanted and its variable is set. X11 must
// be probed first, because its answer decides whether Wayland is probed at all. Afterwards either
// platform or refusal is filled in, as Explain() never returns an empty text.
WindowSystemChoice ChooseWindowSystem(const WindowSystemEnvironment& environment, const WaylandProbe& probe_wayland,
                                      const X11Probe& probe_x11) {
  QList<QByteArray> entries;
  if (!environment.qpa_platform.isEmpty()) {
    for (const QByteArray& entry : environment.qpa_platform.split(';')) {
      // Arguments and case of an entry are kept for Qt; only surrounding blanks and empty entries
      // go. A value such as ";" leaves no entries, and the refusal then blames QT_QPA_PLATFORM.
      if (!PlatformName(entry).isEmpty()) entries << entry.trimmed();
    }
  } else {
    // The order is the preference Qt follows: X11 before Wayland when both are set.
    if (!environment.display.isEmpty()) entries << QByteArrayLiteral("xcb");
    if (!environment.wayland_display.isEmpty()) entries << QByteArrayLiteral("wayland");
  }
  Wanted wanted = WantedBy(entries);
  // With nothing set at all, both count as wanted, or Explain() would blame a QT_QPA_PLATFORM that
  // does not exist. No probe runs for it, both displays being empty.
  if (environment.qpa_platform.isEmpty() && entries.isEmpty()) wanted = {true, true};

  WindowSystemChoice choice;
  // An X server that takes the connection and never completes its set-up would hold Qt for good.
  if (wanted.x11 && !environment.display.isEmpty()) choice.x11 = probe_x11(environment.display);
  // Where an answering X11 comes first, Qt reaches Wayland only if X11 fails: the start-up on a
  // Wayland desktop's XWayland costs no round trip to the compositor.
  const bool x11_first =
      !entries.isEmpty() && IsX11(PlatformName(entries.first())) && choice.x11 == DisplayAnswer::kAnswers;
  if (wanted.wayland && !environment.wayland_display.isEmpty()) {
    // An assumed kAnswers keeps Wayland as the fallback without a probe. With both variables set
    // and X11 answering, the platform is "xcb;wayland"; if X11 stalls, Wayland is probed and may
    // remain alone. So kAnswers here does not prove that a compositor replied.
    choice.wayland =
        x11_first ? DisplayAnswer::kAnswers : probe_wayland(environment.wayland_display, environment.runtime_dir);
  }
  QList<QByteArray> kept;
  for (const QByteArray& entry : entries) {
    const QByteArray name = PlatformName(entry);
    // Entries for platforms other than these two are dropped even beside a usable one:
    // "offscreen;xcb" becomes "xcb".
    if ((IsX11(name) && choice.x11 == DisplayAnswer::kAnswers) ||
        (IsWayland(name) && choice.wayland == DisplayAnswer::kAnswers)) {
      kept << entry;
    }
  }
  choice.platform = kept.join(';');
  if (choice.platform.isEmpty()) choice.refusal = Explain(environment, wanted, choice.x11, choice.wayland);
  return choice;
}

// For a start that failed although a platform had been chosen; `platform` is the list Qt was
// given. Only here can the kAnswers reasons appear, since ChooseWindowSystem() refuses only when
// no wanted system answers.
QString NoWindowSystemMessage(const WindowSystemEnvironment& environment, const QByteArray& platform, DisplayAnswer x11,
                              DisplayAnswer wayland) {
  return Explain(environment, WantedBy(platform.split(';')), x11, wayland);
}

QString BrokenWaylandMessage(const WindowSystemEnvironment& environment) {
  return Prefix() + QStringLiteral("die Wayland-Verbindung an WAYLAND_DISPLAY=%1 brach beim Start ab.")
                        .arg(Local(environment.wayland_display));
}

// Leaves out the common prefix, which says that the window could not be opened.
QString LostDisplayMessage(const WindowSystemEnvironment& environment, bool wayland) {
  const QString lost =
      wayland ? QStringLiteral("die Verbindung zum Wayland-Compositor an WAYLAND_DISPLAY=%1 brach ab")
                    .arg(Local(environment.wayland_display))
              : QStringLiteral("die Verbindung zum X-Server an DISPLAY=%1 brach ab").arg(Local(environment.display));
  return QStringLiteral("Kolibra wurde beendet: ") + lost + QStringLiteral(" (Anzeigeserver beendet?).");
}

QString NoWindowMessage() { return Prefix() + QStringLiteral("das Fenstersystem hat es nicht erzeugt."); }

QString NoWindowsPlatformMessage(const QByteArray& qpa_platform) {
  // An unset variable leaves the choice to Qt, so the missing module is to blame, as it is when
  // "windows" is among the entries.
  bool names_windows = qpa_platform.isEmpty();
  for (const QByteArray& entry : qpa_platform.split(';'))
    names_windows = names_windows || PlatformName(entry) == "windows";
  if (!names_windows) {
    return Prefix() + QStringLiteral(
                          "die in QT_QPA_PLATFORM genannte Qt-Plattform „%1“ gibt es hier nicht; "
                          "QT_QPA_PLATFORM entfernen oder auf windows setzen.")
                          .arg(Local(qpa_platform));
  }
  return Prefix() + QStringLiteral(
                        "Qts Modul für den Windows-Desktop, platforms\\qwindows.dll neben dem Programm, lässt sich "
                        "nicht laden; Kolibra bitte neu installieren.");
}

bool IsUsableScaleFactor(const QByteArray& value) {
  bool number = false;
  const double factor = value.trimmed().toDouble(&number);
  return number && std::isfinite(factor) && factor >= 0.1 && factor <= 10.0;
}

bool IsUsableScreenScaleFactors(const QByteArray& value) {
  for (const QByteArray& entry : value.split(';')) {
    // An entry is "name=factor" or a bare factor; without "=" the whole entry is read.
    // "DP-1=1.5;;2" passes, as empty entries are skipped, but one bad factor makes the whole value
    // unusable.
    const QByteArray factor = entry.mid(entry.lastIndexOf('=') + 1);
    if (!entry.trimmed().isEmpty() && !IsUsableScaleFactor(factor)) return false;
  }
  return true;
}

bool IsUsableFontDpi(const QByteArray& value) {
  bool number = false;
  // Base 0 follows C's prefixes: "0x60" is 96 and passes, "010" is octal 8 and fails.
  const int dpi = value.trimmed().toInt(&number, 0);
  return number && dpi >= 10 && dpi <= 960;
}

// Unusable settings never stop the start: each only sets its drop flag and adds a notice. Empty
// values count as unset and are passed over.
StartupDecision DecideStartup(const StartupEnvironment& environment, const WaylandProbe& probe_wayland,
                              const X11Probe& probe_x11) {
  StartupDecision decision;
  if (environment.arguments.size() > 1) {
    decision.drop_arguments = true;
    QByteArray ignored;
    // Starts at 1 to skip the program's name. Each argument brings its own leading blank, which is
    // why the notice ends right after the colon.
    for (qsizetype i = 1; i < environment.arguments.size(); ++i) ignored += ' ' + environment.arguments[i];
    decision.notices << QStringLiteral("Kolibra nimmt keine Argumente an; ignoriert:") + Local(ignored);
  }
  if (!environment.scale_factor.isEmpty() && !IsUsableScaleFactor(environment.scale_factor)) {
    decision.drop_scale_factor = true;
    decision.notices << QStringLiteral("Kolibra ignoriert QT_SCALE_FACTOR=%1: keine Zahl von 0,1 bis 10.")
                            .arg(Local(environment.scale_factor));
  }
  if (!environment.screen_scale_factors.isEmpty() && !IsUsableScreenScaleFactors(environment.screen_scale_factors)) {
    decision.drop_screen_scale_factors = true;
    decision.notices
        << QStringLiteral(
               "Kolibra ignoriert QT_SCREEN_SCALE_FACTORS=%1: nicht jeder Faktor ist eine Zahl von 0,1 bis 10.")
               .arg(Local(environment.screen_scale_factors));
  }
  if (!environment.font_dpi.isEmpty() && !IsUsableFontDpi(environment.font_dpi)) {
    decision.drop_font_dpi = true;
    decision.notices << QStringLiteral("Kolibra ignoriert QT_FONT_DPI=%1: keine ganze Zahl von 10 bis 960.")
                            .arg(Local(environment.font_dpi));
  }
  // Otherwise no probe is called and window_system stays as constructed, so an empty platform
  // there is not a refusal.
  if (environment.choose_platform) {
    decision.window_system = ChooseWindowSystem(environment.window_system, probe_wayland, probe_x11);
  }
  return decision;
}

}  // namespace kolibra::desktop
