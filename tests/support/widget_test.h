// Shared fixture code for the widget tests: the application set-up of the real program and a
// way to answer the modal boxes the window opens.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;
class QTimer;
class TForm1;

namespace kolibra::test {

// What a modal message box showed, read while it was open. Also the answer AnswerNextBox arranged
// for it: a record that goes out of scope cancels an answer still waiting, so that no answer
// outlives the test that asked for it.
struct ModalBox {
  ModalBox() = default;
  ModalBox(const ModalBox&) = delete;
  ModalBox& operator=(const ModalBox&) = delete;
  ~ModalBox();

  bool seen = false;
  QString object_name;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // captions in the order they appear from left to right
  QString default_button;
  bool application_modal = false;  // the main window took no input while the box was open
  QPalette palette;                // the colours the box was drawn with
  QFont font;                      // the font of its text
  QPointer<QTimer> pending;        // the answer still waiting for the box to open
};

// How a test dismisses a box.
enum class Dismiss { kClickFirstButton, kClickSecondButton, kEnter, kEscape, kCloseBox };

// Arranges for the next modal message box to be recorded into `box` and dismissed by `how`, within
// five seconds and as long as `box` exists.
void AnswerNextBox(ModalBox& box, Dismiss how);

// Counts the message boxes shown while it exists, answered or not.
class ShownBoxes : public QObject {
 public:
  ShownBoxes();
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int count_ = 0;
};

// A new main window, shown and active, as a person finds it after start-up.
std::unique_ptr<TForm1> ShowActiveForm();

// A test of the shown window, from its init(): `locale`, if given, as UseLocale sets it, then a new
// window into `form` as ShowActiveForm shows it; the test function fails where it is not active.
void OpenForm(std::unique_ptr<TForm1>& form, const char* locale = nullptr);
// From its cleanup(): the window closed and the suite's locale, en_US, again.
void CloseForm(std::unique_ptr<TForm1>& form);

// Sets the locale environment (LC_ALL), on Windows also the user's regional settings to the
// locale's separators, and lets `form`, if given, hear of the change; a window built afterwards
// reads them at construction.
void UseLocale(const char* name, TForm1* form = nullptr);

// How a run of this test executable as a child process ended.
struct ChildRun {
  bool finished = false;         // within the time allowed; otherwise it was killed
  bool exited_normally = false;  // by exit, not by a signal
  int exit_code = -1;
  QByteArray output;  // its standard output
};

// Starts this test executable again with no arguments, its environment plus `variables`
// ("NAME=value" each), and waits up to `timeout_ms` for it to end. A cross-built suite runs under
// an emulator and the kernel may not know how to start the binary by itself: the emulator's
// command (words separated by blanks) comes from KOLIBRA_TEST_EMULATOR then. On Unix the child
// is spawned by posix_spawn, not QProcess: Qt's launcher asks clone for a pidfd, which qemu-user
// refuses, so no QProcess starts anything under qemu-aarch64. On Windows QProcess starts it.
ChildRun RunThisProgramAgain(const QStringList& variables, int timeout_ms);

// Ends the test with status 1 unless every variable the test's registration handed over arrived:
// each KOLIBRA_SENT_NAME=value stands for a NAME=value the test sets (tests/CMakeLists.txt adds
// them), which an emulator may fail to pass on. Before the application exists.
void CheckHandedOverEnvironment();

// Bytes the allocator has handed out and not yet been given back, mapped blocks included: what
// the memory tests weigh a run of boxes or pastes by.
qint64 HeapInUse();

// Sets up the application as the program does, under LC_ALL=en_US.UTF-8 or the locale named by
// KOLIBRA_TEST_LOCALE, and checks that the handed-over platform and scale factor are in effect;
// called by KOLIBRA_WIDGET_TEST_MAIN.
void InitTestApplication();

}  // namespace kolibra::test

// A Qt Test main with the program's own application set-up on the offscreen platform.
#define KOLIBRA_WIDGET_TEST_MAIN(TestClass)                                                      \
  int main(int argc, char* argv[]) {                                                             \
    kolibra::test::CheckHandedOverEnvironment();                                                 \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication application(argc, argv);                                                        \
    kolibra::test::InitTestApplication();                                                        \
    TestClass test;                                                                              \
    return QTest::qExec(&test, argc, argv);                                                      \
  }
