// What the start-up holds back reaches stderr as Qt gave it and in the order written: when the
// start-up goes on, and (on Linux, where the descriptor itself is held) when the process ends
// first by exit, abort, a fatal signal or qFatal; a refusal says its one line alone.
#include "desktop/startup_capture.h"

#include <gtest/gtest.h>

#include <QMessageLogContext>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kolibra::desktop {
namespace {

struct Passed {
  std::optional<QByteArray> category;  // none: passed on without one
  QString text;
  bool operator==(const Passed&) const = default;
};
std::vector<Passed> passed;

void Record(QtMsgType, const QMessageLogContext& context, const QString& text) {
  passed.push_back({context.category ? std::optional<QByteArray>(context.category) : std::nullopt, text});
}

// A message without a category is passed on without one: Qt's pattern would otherwise print an
// empty category and ": " before the text.
TEST(StartupCapture, PassesOnMessagesAsQtGaveThem) {
  passed.clear();
  {
    StartupCapture capture;
    capture.Hold(QtWarningMsg, QMessageLogContext(), QStringLiteral("without a category"), Record);
    capture.Hold(QtWarningMsg, QMessageLogContext(nullptr, 0, nullptr, "qt.qpa.xcb"), QStringLiteral("with one"),
                 Record);
    capture.Release();
  }
  EXPECT_EQ(passed, (std::vector<Passed>{{std::nullopt, QStringLiteral("without a category")},
                                         {QByteArray("qt.qpa.xcb"), QStringLiteral("with one")}}));
}

#ifndef _WIN32

// Three ways a start-up's output reaches stderr: stdio (GTK, Qt's default handler), Qt's message
// handler through the capture, and the descriptor itself (libxcb, libwayland).
void WriteThreeWays(StartupCapture& capture) {
  std::fprintf(stderr, "1 stdio\n");
  const QtMessageHandler qt_default = qInstallMessageHandler(nullptr);
  capture.Hold(QtWarningMsg, QMessageLogContext(), QStringLiteral("2 Qt"), qt_default);
  constexpr char raw[] = "3 descriptor\n";
  if (::write(2, raw, sizeof raw - 1) != sizeof raw - 1) std::abort();
}

// Under an emulator (qemu-user runs the arm64 suite) the child dying of a signal adds the
// emulator's own line after everything the capture passed on.
#define KOLIBRA_EMULATOR_NOTE "(qemu: uncaught target signal [0-9]+[^\n]*\n)?"

constexpr const char* kAllInOrder = "^1 stdio\n2 Qt\n3 descriptor\n";

struct Ending {
  const char* name;
  std::function<void()> end;
  std::function<bool(int)> status;
};

TEST(StartupCaptureDeathTest, EndingProcessPassesOnWhatWasHeld) {
  const Ending endings[] = {
      {"exit", [] { std::exit(3); }, testing::ExitedWithCode(3)},
      {"abort", [] { std::abort(); }, testing::KilledBySignal(SIGABRT)},
      {"a fatal signal", [] { std::raise(SIGTERM); }, testing::KilledBySignal(SIGTERM)},
      {"qFatal", [] { qFatal("4 fatal"); }, testing::KilledBySignal(SIGABRT)},
  };
  for (const Ending& ending : endings) {
    EXPECT_EXIT(
        {
          StartupCapture capture;
          WriteThreeWays(capture);
          ending.end();
        },
        ending.status, kAllInOrder)
        << ending.name;
  }
  // qFatal's own message comes last, after everything held.
  EXPECT_EXIT(
      {
        StartupCapture capture;
        WriteThreeWays(capture);
        qFatal("4 fatal");
      },
      testing::KilledBySignal(SIGABRT), "^1 stdio\n2 Qt\n3 descriptor\n4 fatal\n" KOLIBRA_EMULATOR_NOTE "$");
}

TEST(StartupCaptureDeathTest, ReleasePassesOnInOrderThenStopsHolding) {
  EXPECT_EXIT(
      {
        StartupCapture capture;
        WriteThreeWays(capture);
        capture.Release();
        std::fprintf(stderr, "4 after\n");
        std::_Exit(0);  // no exit handlers: nothing is left to pass on
      },
      testing::ExitedWithCode(0), "^1 stdio\n2 Qt\n3 descriptor\n4 after\n$");
}

TEST(StartupCaptureDeathTest, RefusalSaysItsLineAlone) {
  EXPECT_EXIT(
      {
        StartupCapture capture;
        WriteThreeWays(capture);
        capture.Refuse(QStringLiteral("Kolibra kann sein Fenster nicht öffnen: grün."));
      },
      testing::ExitedWithCode(1), "^Kolibra kann sein Fenster nicht öffnen: grün.\n$");
}

// A second capture while the first holds is harmless: it holds nothing, and what the first held
// is passed on once, in order.
TEST(StartupCaptureDeathTest, SecondCaptureIsHarmless) {
  EXPECT_EXIT(
      {
        StartupCapture first;
        std::fprintf(stderr, "1 first\n");
        {
          StartupCapture second;
          std::fprintf(stderr, "2 during the second\n");
        }
        std::fprintf(stderr, "3 after the second\n");
        std::abort();
      },
      testing::KilledBySignal(SIGABRT),
      "^1 first\n2 during the second\n3 after the second\n" KOLIBRA_EMULATOR_NOTE "$");
}

#endif

}  // namespace
}  // namespace kolibra::desktop
