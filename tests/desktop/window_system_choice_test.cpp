// The start-up's decision from the environment and what answers at the displays: the platform
// list Qt is given, the lines for what is ignored, and the line when no window can be opened.
#include "desktop/window_system_choice.h"

#include <gtest/gtest.h>

namespace kolibra::desktop {
namespace {

// Checks how the environment and the displays' answers become a platform list, a refusal or a
// notice. The environment is handed over as plain structs, and lambdas stand in for the probes, so
// a row can dictate what a display answers and note whether the compositor was asked.
// ChooseWindowSystem is tested alone first, then the messages and the range checks, and last
// DecideStartup, whose result carries the window system choice together with the notices and the
// variables to drop.
constexpr DisplayAnswer answers = DisplayAnswer::kAnswers, broken = DisplayAnswer::kBroken,
                        stalled = DisplayAnswer::kStalled, no_server = DisplayAnswer::kNoServer;

// Rows are filled by position, so the order of the fields matters. The last two have defaults; a
// row that sets x_server must also write refusal_says, if only as "".
struct Row {
  const char* name;
  WindowSystemEnvironment environment;
  DisplayAnswer compositor;  // what the Wayland probe finds
  const char* platform;      // empty: refused
  // Checked both ways: a row with false fails if the compositor is asked needlessly, and its
  // compositor value then plays no part.
  bool probed;               // the compositor was asked
  // A part of the refusal, not the whole line. The default "" is contained in any text, so it
  // demands nothing.
  const char* refusal_says = "";
  DisplayAnswer x_server = answers;  // what the X11 probe finds
};

TEST(WindowSystemChoice, PlatformListByEnvironment) {
  // The environment's fields are the wanted platform list, DISPLAY, WAYLAND_DISPLAY and the
  // runtime directory. For example "wayland;xcb" with both displays set and a broken compositor:
  // Wayland stands first, so it is asked, falls out of the list, and "xcb" remains. With
  // "xcb;wayland" and an answering X server the compositor is not asked and the list stays whole.
  // Entries that are kept retain the user's spelling and options, as "XCB;Wayland" and
  // "xcb:nograb" show.
  const Row rows[] = {
      {"X11 only", {"", ":0", "", "/run/user/1"}, answers, "xcb", false},
      {"a Wayland desktop with XWayland: X11 first, unasked",
       {"", ":0", "wayland-0", "/run/user/1"},
       answers,
       "xcb;wayland",
       false},
      {"Wayland only", {"", "", "wayland-0", "/run/user/1"}, answers, "wayland", true},
      {"Wayland only, broken",
       {"", "", "wayland-0", "/run/user/1"},
       broken,
       "",
       true,
       "die Wayland-Verbindung an WAYLAND_DISPLAY=wayland-0 brach sofort ab."},
      {"Wayland only, stalled",
       {"", "", "wayland-0", "/run/user/1"},
       stalled,
       "",
       true,
       "der Wayland-Compositor an WAYLAND_DISPLAY=wayland-0 antwortet nicht mehr."},
      {"the user's order", {"wayland;xcb", ":0", "wayland-0", "/run/user/1"}, answers, "wayland;xcb", true},
      {"the user's Wayland broken, X11 next", {"wayland;xcb", ":0", "wayland-0", "/run/user/1"}, broken, "xcb", true},
      {"options kept", {"xcb:nograb", ":0", "", ""}, answers, "xcb:nograb", false},
      {"names in any case, as Qt takes them",
       {"XCB;Wayland", ":0", "wayland-0", "/run/user/1"},
       answers,
       "XCB;Wayland",
       false},
      {"no display platforms dropped", {"offscreen; xcb ;vnc", ":0", "", ""}, answers, "xcb", false},
      {"wayland-egl is Wayland", {"wayland-egl", "", "wayland-1", "/run/user/1"}, answers, "wayland-egl", true},
      {"X11 without DISPLAY",
       {"xcb", "", "wayland-0", "/run/user/1"},
       answers,
       "",
       false,
       "QT_QPA_PLATFORM=xcb, aber DISPLAY ist nicht gesetzt."},
      // X11 first counts only where DISPLAY is set: the compositor after it is asked all the same.
      {"X11 first without DISPLAY, Wayland broken",
       {"xcb;wayland", "", "wayland-0", "/run/user/1"},
       broken,
       "",
       true,
       "QT_QPA_PLATFORM=xcb;wayland, aber DISPLAY ist nicht gesetzt, und die Wayland-Verbindung an "
       "WAYLAND_DISPLAY=wayland-0 brach sofort ab."},
      {"a stopped X server, X11 alone",
       {"", ":5", "", ""},
       answers,
       "",
       false,
       "der X-Server an DISPLAY=:5 antwortet nicht (angehalten oder hängend).",
       stalled},
      // The compositor is asked where the X11 before it does not answer.
      {"a stopped X server, Wayland next",
       {"", ":5", "wayland-0", "/run/user/1"},
       answers,
       "wayland",
       true,
       "",
       stalled},
      {"no X server, Wayland next",
       {"xcb;wayland", ":5", "wayland-0", "/run/user/1"},
       answers,
       "wayland",
       true,
       "",
       no_server},
      {"Wayland without WAYLAND_DISPLAY",
       {"wayland", ":0", "", ""},
       answers,
       "",
       false,
       "aber WAYLAND_DISPLAY ist nicht gesetzt"},
      {"nothing set", {"", "", "", ""}, answers, "", false, "weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt"},
      {"nothing set, Wayland asked for",
       {"wayland-egl", "", "", ""},
       answers,
       "",
       false,
       "weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt"},
      {"no desktop platform",
       {"minimal", ":0", "wayland-0", ""},
       answers,
       "",
       false,
       "die in QT_QPA_PLATFORM genannte Qt-Plattform „minimal“ zeigt kein Fenster"},
  };
  for (const Row& row : rows) {
    // Set anew for each row, so that one row's probe cannot count for the next.
    bool probed = false;
    const WindowSystemChoice choice = ChooseWindowSystem(
        row.environment,
        [&](const QByteArray& name, const QByteArray& dir) {
          probed = true;
          // The probe must get the environment's values unchanged. These checks run only if the
          // probe is called; whether it was is compared after the choice.
          EXPECT_EQ(name, row.environment.wayland_display) << row.name;
          EXPECT_EQ(dir, row.environment.runtime_dir) << row.name;
          return row.compositor;
        },
        [&](const QByteArray& display) {
          // Only the argument is checked here. Unlike for the compositor, no row states whether
          // the X server has to be asked.
          EXPECT_EQ(display, row.environment.display) << row.name;
          return row.x_server;
        });
    EXPECT_EQ(choice.platform, QByteArray(row.platform)) << row.name;
    EXPECT_EQ(probed, row.probed) << row.name;
    EXPECT_TRUE(choice.refusal.startsWith(QStringLiteral("Kolibra kann sein Fenster nicht öffnen: ")) ||
                choice.refusal.isEmpty())
        << row.name;
    EXPECT_TRUE(choice.refusal.contains(QString::fromUtf8(row.refusal_says)))
        << row.name << ": " << choice.refusal.toStdString();
    // Exactly one of the two is filled: a platform list means no refusal, and an empty list must
    // come with a reason to show the user.
    EXPECT_EQ(choice.refusal.isEmpty(), *row.platform != '\0') << row.name;
  }
}

// After Qt failed on the list it was given: each route's own cause, one line.
TEST(WindowSystemChoice, MessageAfterQtFailed) {
  // Display 3, screen 1: the messages quote the value whole, and the one for a missing screen
  // takes the 1 out of it.
  const WindowSystemEnvironment both{"", ":3.1", "wayland-2", "/run/user/1"};
  const QString prefix = QStringLiteral("Kolibra kann sein Fenster nicht öffnen: ");
  // The answers are passed in the order X11, Wayland. Both routes are in the list, so both causes
  // are joined in one sentence.
  EXPECT_EQ(NoWindowSystemMessage(both, "xcb;wayland", no_server, no_server),
            prefix + QStringLiteral("an DISPLAY=:3.1 antwortet kein Anzeigeserver, und an WAYLAND_DISPLAY=wayland-2 "
                                    "antwortet kein Anzeigeserver."));
  // WAYLAND_DISPLAY is set here too, but the list holds only xcb, so the line says nothing of
  // Wayland.
  EXPECT_EQ(NoWindowSystemMessage(both, "xcb", DisplayAnswer::kRefused, DisplayAnswer::kUnset),
            prefix + QStringLiteral("der X-Server an DISPLAY=:3.1 hat die Verbindung abgelehnt (keine Berechtigung: "
                                    "siehe XAUTHORITY)."));
  // A screen the server lacks is named as such, not blamed on the cookie.
  EXPECT_EQ(NoWindowSystemMessage(both, "xcb", DisplayAnswer::kNoScreen, DisplayAnswer::kUnset),
            prefix + QStringLiteral("der X-Server an DISPLAY=:3.1 hat keinen Bildschirm 1."));
  // A DISPLAY libxcb cannot read, or whose screen number it would wrap around: what is wrong
  // with the value, not a server or a package blamed.
  const struct {
    const char* display;
    DisplayAnswer answer;
    // The end of the line. Together with the prefix it pins both ends, while the text between them
    // is free in the rows that give only the last part.
    const char* says;
  } values[] = {
      {":170.", DisplayAnswer::kBadValue,
       "DISPLAY=:170. ist kein Anzeigename der Form [Rechner]:Nummer[.Bildschirm]: nach dem Punkt fehlt die Nummer "
       "des Bildschirms."},
      {":170.x", DisplayAnswer::kBadValue, "nach dem Punkt steht keine Nummer des Bildschirms."},
      {":x", DisplayAnswer::kBadValue, "nach dem Doppelpunkt steht keine Nummer der Anzeige."},
      {"localhost", DisplayAnswer::kBadValue, "es fehlt der Doppelpunkt vor der Nummer der Anzeige."},
      {":170.99999999999", DisplayAnswer::kNoScreen,
       "die Bildschirmnummer 99999999999 in DISPLAY=:170.99999999999 ist zu groß."},
      {":170.7", DisplayAnswer::kNoScreen, "der X-Server an DISPLAY=:170.7 hat keinen Bildschirm 7."},
  };
  for (const auto& value : values) {
    // The other variables are empty, so the line can only speak of DISPLAY. The same answer,
    // kNoScreen, gives two texts: screen 7 is one the server lacks, while 99999999999 is itself
    // called too large.
    const QString line = NoWindowSystemMessage({"", value.display, "", ""}, "xcb", value.answer, DisplayAnswer::kUnset);
    EXPECT_TRUE(line.startsWith(prefix) && line.endsWith(QString::fromUtf8(value.says))) << line.toStdString();
  }
  // The compositor answers and Qt failed all the same, so the cause named is Qt's own Wayland
  // platform. The capital letter in the list must not hinder the match.
  EXPECT_EQ(NoWindowSystemMessage(both, "Wayland", DisplayAnswer::kUnset, answers),
            prefix + QStringLiteral("Qts Wayland-Plattform konnte an WAYLAND_DISPLAY=wayland-2 nicht starten (Paket "
                                    "qt6-wayland)."));
}

TEST(WindowSystemChoice, WindowsPlatformMessage) {
  EXPECT_TRUE(NoWindowsPlatformMessage("").contains(QLatin1String("platforms\\qwindows.dll")));
  // A capital letter and options after the colon still mean the windows platform, so the missing
  // DLL is named as for an empty value. Another name, as below, is reported as a platform that
  // does not exist here.
  EXPECT_TRUE(NoWindowsPlatformMessage("Windows:fontengine=freetype").contains(QLatin1String("qwindows.dll")));
  EXPECT_TRUE(NoWindowsPlatformMessage("kolibra-none")
                  .contains(QStringLiteral("Qt-Plattform „kolibra-none“ gibt es hier nicht")));
}

TEST(WindowSystemChoice, ScaleFactor) {
  // Both bounds, 0.1 and 10, are allowed, and blanks around the number do no harm.
  for (const char* usable : {"0.1", "1", "1.5", "2", " 2 ", "10"}) EXPECT_TRUE(IsUsableScaleFactor(usable)) << usable;
  // 0.09 and 10.5 lie just outside the range. "nan" needs care when the check is changed: each
  // comparison with it is false, so a test that only rejects values below 0.1 or above 10 would
  // let it through. "2x" shows that the whole text must be a number.
  for (const char* absurd : {"0", "0.09", "-1", "10.5", "20", "nan", "inf", "-inf", "1e400", "abc", "2x", ""}) {
    EXPECT_FALSE(IsUsableScaleFactor(absurd)) << absurd;
  }
  // Each screen's factor as the one above, by position or by name; Qt skips empty entries.
  for (const char* usable : {"2", "1;1.5", "HDMI-1=2;DP-1=0.1", "1;", " 10 "}) {
    EXPECT_TRUE(IsUsableScreenScaleFactors(usable)) << usable;
  }
  // One bad factor spoils the list, as in "1;1e9". A name with nothing after its equals sign is
  // not an empty entry and is refused, and the comma in "2,5" neither separates entries nor marks
  // decimals.
  for (const char* absurd : {"1e9", "1;1e9", "HDMI-1=1e9", "0", "HDMI-1=", "=", "abc", "2,5", "1;nan"}) {
    EXPECT_FALSE(IsUsableScreenScaleFactors(absurd)) << absurd;
  }
  // Whole numbers as Qt reads them, 0x for hexadecimal; 10 and 960 are 96 dpi at 0.1 and 10.
  for (const char* usable : {"10", "96", " 192 ", "960", "0x60"}) EXPECT_TRUE(IsUsableFontDpi(usable)) << usable;
  // 9 and 961 are the nearest whole numbers outside. 2147483647 is the largest 32-bit signed
  // integer and 2147483648 the first beyond it, so both a value that fits and one that overflows
  // must be refused.
  for (const char* absurd : {"9", "961", "400000", "2147483647", "2147483648", "0", "-96", "96.5", "abc", ""}) {
    EXPECT_FALSE(IsUsableFontDpi(absurd)) << absurd;
  }
}

// The whole decision, as the program makes it before Qt starts: what it ignores, in order, and
// what it leaves alone.
TEST(StartupDecision, NoticesAndWhatIsDropped) {
  const auto wayland = [](const QByteArray&, const QByteArray&) { return answers; };
  const auto x11 = [](const QByteArray&) { return answers; };
  // By position: the arguments with the program's name first, the scale factor, the screens'
  // factors, the font dpi, the window system's environment, and whether there is a window system
  // to choose.
  StartupEnvironment plain{{"Kolibra"}, "", "", "", {"", ":0", "", ""}, true};
  StartupDecision decision = DecideStartup(plain, wayland, x11);
  EXPECT_TRUE(decision.notices.isEmpty());
  EXPECT_FALSE(decision.drop_arguments);
  EXPECT_FALSE(decision.drop_scale_factor);
  EXPECT_EQ(decision.window_system.platform, QByteArray("xcb"));

  // The program's name is not counted as an argument. The other three are named in a single
  // notice, before the one about the scale factor.
  StartupEnvironment odd{{"Kolibra", "-reverse", "-platform", "offscreen"}, "-1", "", "", {"", ":0", "", ""}, true};
  decision = DecideStartup(odd, wayland, x11);
  EXPECT_EQ(decision.notices,
            QStringList({QStringLiteral("Kolibra nimmt keine Argumente an; ignoriert: -reverse -platform offscreen"),
                         QStringLiteral("Kolibra ignoriert QT_SCALE_FACTOR=-1: keine Zahl von 0,1 bis 10.")}));
  EXPECT_TRUE(decision.drop_arguments);
  EXPECT_TRUE(decision.drop_scale_factor);
  // The two variables left empty are not usable values either, but unset means nothing to drop and
  // nothing to report.
  EXPECT_FALSE(decision.drop_screen_scale_factors);
  EXPECT_FALSE(decision.drop_font_dpi);

  // Every scale variable out of range: one line each, in order, each dropped; the usable ones kept.
  StartupEnvironment scales{{"Kolibra"}, "1e9", "1;1e9", "400000", {"", ":0", "", ""}, true};
  // "1;1e9" is dropped as a whole, although its first factor alone would be usable.
  decision = DecideStartup(scales, wayland, x11);
  EXPECT_EQ(decision.notices,
            QStringList({QStringLiteral("Kolibra ignoriert QT_SCALE_FACTOR=1e9: keine Zahl von 0,1 bis 10."),
                         QStringLiteral("Kolibra ignoriert QT_SCREEN_SCALE_FACTORS=1;1e9: nicht jeder Faktor ist eine "
                                        "Zahl von 0,1 bis 10."),
                         QStringLiteral("Kolibra ignoriert QT_FONT_DPI=400000: keine ganze Zahl von 10 bis 960.")}));
  EXPECT_TRUE(decision.drop_scale_factor && decision.drop_screen_scale_factors && decision.drop_font_dpi);
  decision = DecideStartup({{"Kolibra"}, "2", "1.5", "192", {"", ":0", "", ""}, true}, wayland, x11);
  EXPECT_TRUE(decision.notices.isEmpty());
  EXPECT_FALSE(decision.drop_scale_factor || decision.drop_screen_scale_factors || decision.drop_font_dpi);

  // Where the system has one window system, nothing is asked and nothing chosen.
  StartupEnvironment windows{{"Kolibra.exe"}, "2", "", "", {"kolibra-none", "", "", ""}, false};
  // With the last field false the choice stays empty on both sides, neither platform nor refusal,
  // which ChooseWindowSystem's rows above do not allow. The unknown platform name brings no notice
  // here.
  decision = DecideStartup(
      windows,
      [](const QByteArray&, const QByteArray&) -> DisplayAnswer {
        // Being called at all is the failure. ADD_FAILURE only records it and goes on, so the
        // lambda still has to return an answer.
        ADD_FAILURE() << "asked";
        return broken;
      },
      [](const QByteArray&) -> DisplayAnswer {
        ADD_FAILURE() << "asked";
        return broken;
      });
  EXPECT_TRUE(decision.notices.isEmpty());
  EXPECT_TRUE(decision.window_system.platform.isEmpty());
  EXPECT_TRUE(decision.window_system.refusal.isEmpty());
}

}  // namespace
}  // namespace kolibra::desktop
