// The scale the window opens at, from the scale asked for and the room on the screen.
#include "app/screen_fit.h"

#include <gtest/gtest.h>

#include "desktop/window_frame.h"

namespace kolibra::app {
namespace {

// Checks FittingScale against a table whose rows pair an asked scale with a screen and a window
// frame. The client area gets the available size less the frame margins on both sides, all in
// device pixels. The result is the asked scale if the client fits at it, otherwise the largest
// hundredth that fits, and never below kSmallestLegibleScale.
struct Row {
  const char* name;
  double asked;
  QSize available;  // device pixels
  QMargins frame;   // device pixels
  double expected;
};

TEST(FittingScale, AsAskedWhereItFitsElseTheLargestThatDoes) {
  const QSize client(987, 691);
  const QMargins windows_100(3, 22, 3, 3), windows_150(3, 31, 3, 3), windows_200(3, 40, 3, 3);
  const QMargins windows_11_150(11, 45, 11, 11);  // a scaled caption and Windows 11's borders
  // Hundredths are cut, not rounded: 1020 - 45 - 11 leaves 964 pixels, and 964 / 691 = 1.395 gives
  // 1.39. One pixel decides at a height of 1070: 1036 are left, but 1.5 needs 1036.5.
  const Row rows[] = {
      {"100 % on 1920 x 1080", 1, {1920, 1080}, windows_100, 1},
      {"125 % on 1920 x 1080", 1.25, {1920, 1080}, windows_100, 1.25},
      {"150 %, the frame fits with a thin title bar", 1.5, {1920, 1080}, windows_150, 1.5},
      {"150 % above a taskbar of 60 pixels", 1.5, {1920, 1020}, windows_11_150, 1.39},
      {"150 %, the frame one pixel too high", 1.5, {1920, 1070}, windows_150, 1.49},
      {"200 % on 1920 x 1080", 2, {1920, 1080}, windows_200, 1.5},
      {"100 % on 1366 x 768", 1, {1366, 768}, windows_100, 1},
      {"100 % on 1366 x 768 above a taskbar of 40 pixels", 1, {1366, 728}, QMargins(7, 30, 7, 7), 1},
      {"too narrow rather than too low", 1, {800, 1200}, QMargins(), 0.81},
      {"QT_FONT_DPI=300, QT_SCALE_FACTOR=10", 31.25, {1920, 1080}, QMargins(0, desktop::kAssumedTitleBar, 0, 0), 1.5},
      {"asked smaller than legible", 0.1, {1920, 1080}, windows_100, kSmallestLegibleScale},
      {"a screen too small for legible text", 1, {640, 480}, windows_100, kSmallestLegibleScale},
      {"no frame at all: exactly the screen", 2, {1974, 1382}, QMargins(), 2},
  };
  for (const Row& row : rows) {
    EXPECT_DOUBLE_EQ(FittingScale(client, row.asked, {row.available, row.frame}), row.expected) << row.name;
  }
}

}  // namespace
}  // namespace kolibra::app
