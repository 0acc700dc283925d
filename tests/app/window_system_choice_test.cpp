// The platform list Qt is given, from the environment and what answers at WAYLAND_DISPLAY.
#include "app/window_system_choice.h"

#include <gtest/gtest.h>

namespace kolibra::app {
namespace {

// Runs the platform choice over a table of environments with a lambda standing in for the
// compositor. Each Row supplies the environment and the probe's answer; the loop hands both to
// ChooseWindowSystem() and compares the platform list, whether the probe was called, and the
// refusal text. Two further tests cover the message composed after Qt has failed and the limits of
// the scale factor.
struct Row {
  const char* name;
  WindowSystemEnvironment environment;
  DisplayAnswer compositor;  // what the Wayland probe finds
  const char* platform;      // empty: refused
  bool probed;               // the compositor was asked
  const char* refusal_says = "";
};

TEST(WindowSystemChoice, PlatformListByEnvironment) {
  const DisplayAnswer answers = DisplayAnswer::kAnswers, broken = DisplayAnswer::kBroken;
  // The environment strings are, in order, QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY and the
  // runtime directory. A requested list is filtered but keeps its order: "wayland;xcb" with a
  // broken compositor leaves "xcb", and "offscreen; xcb ;vnc" also leaves "xcb", with the blanks
  // trimmed.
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
       "WAYLAND_DISPLAY=wayland-0 broke at once"},
      {"the user's order", {"wayland;xcb", ":0", "wayland-0", "/run/user/1"}, answers, "wayland;xcb", true},
      {"the user's Wayland broken, X11 next", {"wayland;xcb", ":0", "wayland-0", "/run/user/1"}, broken, "xcb", true},
      {"options kept", {"xcb:nograb", ":0", "", ""}, answers, "xcb:nograb", false},
      {"no display platforms dropped", {"offscreen; xcb ;vnc", ":0", "", ""}, answers, "xcb", false},
      {"wayland-egl is Wayland", {"wayland-egl", "", "wayland-1", "/run/user/1"}, answers, "wayland-egl", true},
      {"X11 without DISPLAY",
       {"xcb", "", "wayland-0", "/run/user/1"},
       answers,
       "",
       false,
       "QT_QPA_PLATFORM=xcb, but DISPLAY is not set."},
      {"Wayland without WAYLAND_DISPLAY",
       {"wayland", ":0", "", ""},
       answers,
       "",
       false,
       "but WAYLAND_DISPLAY is not set"},
      {"nothing set", {"", "", "", ""}, answers, "", false, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"nothing set, Wayland asked for",
       {"wayland-egl", "", "", ""},
       answers,
       "",
       false,
       "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"no desktop platform",
       {"minimal", ":0", "wayland-0", ""},
       answers,
       "",
       false,
       "\"minimal\" named in QT_QPA_PLATFORM shows no window"},
  };
  for (const Row& row : rows) {
    // Fresh for each row, so a probe made for one row cannot satisfy the next.
    bool probed = false;
    const WindowSystemChoice choice =
        ChooseWindowSystem(row.environment, [&](const QByteArray& name, const QByteArray& dir) {
          probed = true;
          EXPECT_EQ(name, row.environment.wayland_display) << row.name;
          EXPECT_EQ(dir, row.environment.runtime_dir) << row.name;
          return row.compositor;
        });
    EXPECT_EQ(choice.platform, QByteArray(row.platform)) << row.name;
    EXPECT_EQ(probed, row.probed) << row.name;
    EXPECT_TRUE(choice.refusal.contains(QLatin1String(row.refusal_says)))
        << row.name << ": " << choice.refusal.toStdString();
    // Either a platform or a refusal, never both or neither: "xcb" starts with 'x', so the refusal
    // must be empty, while a row with no platform must have one.
    EXPECT_EQ(choice.refusal.isEmpty(), *row.platform != '\0') << row.name;
  }
}

// After Qt failed on the list it was given: each route's own cause, one line.
TEST(WindowSystemChoice, MessageAfterQtFailed) {
  const WindowSystemEnvironment both{"", ":3", "wayland-2", "/run/user/1"};
  // The X server's answer comes before the compositor's, whatever the order in the list; with both
  // routes tried, the two causes are joined in one sentence.
  EXPECT_EQ(NoWindowSystemMessage(both, "xcb;wayland", DisplayAnswer::kNoServer, DisplayAnswer::kNoServer),
            QStringLiteral(
                "Kolibra cannot open its window: no display server answers at DISPLAY=:3, and no display server "
                "answers at WAYLAND_DISPLAY=wayland-2."));
  // A server that answers the probe although Qt failed is reported as refusing authorisation, not
  // as absent.
  EXPECT_EQ(NoWindowSystemMessage(both, "xcb", DisplayAnswer::kAnswers, DisplayAnswer::kUnset),
            QStringLiteral(
                "Kolibra cannot open its window: the X server at DISPLAY=:3 refused the connection (not authorised: "
                "see XAUTHORITY)."));
  // For Wayland the same answer points to Qt's own platform package instead.
  EXPECT_TRUE(NoWindowSystemMessage(both, "wayland", DisplayAnswer::kUnset, DisplayAnswer::kAnswers)
                  .contains(QLatin1String(
                      "Qt's Wayland platform could not start at WAYLAND_DISPLAY=wayland-2 (package qt6-wayland)")));
}

TEST(WindowSystemChoice, ScaleFactor) {
  for (const char* usable : {"0.1", "1", "1.5", "2", " 2 ", "10"}) EXPECT_TRUE(IsUsableScaleFactor(usable)) << usable;
  // 0.09 and 10.5 lie just outside the inclusive range 0.1 to 10. "1e400" is too large for a
  // double, and "2x" has a number followed by something else.
  for (const char* absurd : {"0", "0.09", "-1", "10.5", "20", "nan", "inf", "-inf", "1e400", "abc", "2x", ""}) {
    EXPECT_FALSE(IsUsableScaleFactor(absurd)) << absurd;
  }
}

}  // namespace
}  // namespace kolibra::app
