/*
 * Prepares the process a widget test runs in, answers the message boxes its window opens, runs the
 * test program as a child and measures the heap. The locale travels through the environment:
 * UseLocale writes LC_ALL, and a window built afterwards reads its separators from the result, so
 * the locale has to be set before the form is made. An answer has to be arranged before the action
 * that opens the box; a timer then finds the box, records it and dismisses it. The environment,
 * and on Windows the user's regional settings, are shared by all tests of a run and keep their
 * last value until UseLocale is called again.
 */
#include "widget_test.h"

#include <malloc.h>

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>

#include <QProcess>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/tform1.h"
#include "desktop/system_settings.h"

namespace kolibra::test {
namespace {

// Everything is read before the box is dismissed, since its owner may destroy it as soon as it
// closes.
void Answer(QMessageBox* box, ModalBox& record, Dismiss how) {
  record.seen = true;
  record.object_name = box->objectName();
  record.title = box->windowTitle();
  record.text = box->text();
  record.icon = box->icon();
  QList<QAbstractButton*> buttons = box->buttons();
  // buttons() promises no order on screen, so the buttons are sorted by their left edge in the
  // box's coordinates. The first and second button of Dismiss are therefore counted from the left.
  std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
    return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
  });
  for (QAbstractButton* button : buttons) record.buttons << button->text();
  if (box->defaultButton()) record.default_button = box->defaultButton()->text();
  record.application_modal = box->windowModality() == Qt::ApplicationModal;
  record.palette = box->palette();
  record.font = box->font();
  switch (how) {
    case Dismiss::kClickFirstButton: buttons.value(0)->click(); break;
    case Dismiss::kClickSecondButton: buttons.value(1)->click(); break;
    case Dismiss::kEnter: QTest::keyClick(box, Qt::Key_Return); break;
    case Dismiss::kEscape: QTest::keyClick(box, Qt::Key_Escape); break;
    case Dismiss::kCloseBox: box->close(); break;
  }
}

// Needs no application object, as CheckHandedOverEnvironment calls it before there is one.
[[noreturn]] void Refuse(const QString& why) {
  std::fprintf(stderr, "FAIL! the test's environment did not arrive: %s\n", qPrintable(why));
  std::fflush(stderr);
  std::exit(1);
}

// The settings a user of `locale` has: on Windows the user's regional settings, which the
// program reads (changed for every program of the user, as the control panel does); elsewhere
// the environment LC_ALL names, which has been set already.
void SetUserRegionalSettings(const QLocale& locale) {
#ifdef Q_OS_WIN
  // Named variables keep both strings alive while the calls below use the pointers from utf16().
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, reinterpret_cast<LPCWSTR>(decimal.utf16())) ||
      !SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, reinterpret_cast<LPCWSTR>(group.utf16()))) {
    qFatal("cannot set the regional settings of %s", qPrintable(locale.name()));
  }
#else
  Q_UNUSED(locale);
#endif
}

}  // namespace

void CheckHandedOverEnvironment() {
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString prefix = QStringLiteral("KOLIBRA_SENT_");
  for (const QString& copy : environment.keys()) {
    if (!copy.startsWith(prefix)) continue;
    const QString name = copy.mid(prefix.size());
    // The test for presence is needed besides the comparison: value() gives an empty string for a
    // missing variable, which would equal a copy that is empty.
    if (!environment.contains(name) || environment.value(name) != environment.value(copy))
      Refuse(QStringLiteral("%1 is \"%2\", not \"%3\"").arg(name, environment.value(name), environment.value(copy)));
  }
}

#ifdef Q_OS_WIN
// QProcess starts children well on Windows; the emulator, if any, is the one running this process.
ChildRun RunThisProgramAgain(const QStringList& variables, int timeout_ms) {
  ChildRun run;
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& variable : variables) {
    const QString name = variable.section(u'=', 0, 0);
    // Takes all that follows the first equals sign, so "A=b=c" sets A to "b=c".
    environment.insert(name, variable.section(u'=', 1));
    environment.remove(QStringLiteral("KOLIBRA_SENT_") + name);  // the child's own setting now
  }
  child.setProcessEnvironment(environment);
  // The child's error output goes straight to this process's own; only standard output is
  // collected.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {});
  if (!child.waitForStarted(timeout_ms)) return run;
  if (!child.waitForFinished(timeout_ms)) {
    child.kill();
    // Waits for the killed child to be gone before the QProcess is destroyed.
    child.waitForFinished();
    return run;
  }
  run.finished = true;
  run.exited_normally = child.exitStatus() == QProcess::NormalExit;
  if (run.exited_normally) run.exit_code = child.exitCode();
  run.output = child.readAllStandardOutput();
  return run;
}
#else
ChildRun RunThisProgramAgain(const QStringList& variables, int timeout_ms) {
  ChildRun run;
  // A file instead of a pipe: the child can write any amount without blocking while the loop below
  // only waits for its end. The file is removed on return.
  QTemporaryFile output;
  if (!output.open()) return run;

  std::vector<QByteArray> words;
  // Without an emulator this adds no word, and the program itself becomes argv[0].
  for (const QString& word : qEnvironmentVariable("KOLIBRA_TEST_EMULATOR").split(u' ', Qt::SkipEmptyParts))
    words.push_back(QFile::encodeName(word));
  words.push_back(QFile::encodeName(QCoreApplication::applicationFilePath()));
  std::vector<QByteArray> environment;
  for (const QString& entry : QProcessEnvironment::systemEnvironment().toStringList()) {
    // The equals sign stays on the name, so that a variable is not taken for another whose name
    // merely begins alike.
    const QString name = entry.section(u'=', 0, 0) + u'=';
    // A variable given replaces the inherited one, and the copy handed over for it goes.
    if (std::none_of(variables.begin(), variables.end(), [&](const QString& v) {
          // Given "LC_ALL=C", both LC_ALL and KOLIBRA_SENT_LC_ALL are dropped. If the copy stayed,
          // the child's CheckHandedOverEnvironment would find the two different and end it.
          return v.startsWith(name) || QString(QStringLiteral("KOLIBRA_SENT_") + v).startsWith(name);
        }))
      environment.push_back(entry.toLocal8Bit());
  }
  for (const QString& variable : variables) environment.push_back(variable.toLocal8Bit());
  // The pointers are borrowed from the byte arrays, so the vectors must be complete before this is
  // called and outlive the spawn. The null at the end is what exec expects.
  auto pointers = [](std::vector<QByteArray>& strings) {
    std::vector<char*> list;
    for (QByteArray& string : strings) list.push_back(string.data());
    list.push_back(nullptr);
    return list;
  };
  std::vector<char*> argv = pointers(words);
  std::vector<char*> envp = pointers(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray output_path = QFile::encodeName(output.fileName());
  // Standard output alone is redirected. The file exists already, so O_CREAT is not needed.
  posix_spawn_file_actions_addopen(&actions, 1, output_path.constData(), O_WRONLY | O_TRUNC, 0);
  pid_t pid = 0;
  // Returns an error number rather than -1, and searches PATH, so the emulator may be given by its
  // bare name.
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return run;

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // The second waitpid blocks until the killed child is reaped, so no zombie stays; finished
      // remains false.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.finished = true;
  run.exited_normally = WIFEXITED(status);
  if (run.exited_normally) run.exit_code = WEXITSTATUS(status);
  // The child wrote through a descriptor of its own, so this one still stands at the start of the
  // file.
  run.output = output.readAll();
  return run;
}
#endif

// The waiting timer holds a reference to this record and must not outlive it. The QPointer is null
// once the timer has gone, and deleting null does nothing.
ModalBox::~ModalBox() { delete pending; }

void AnswerNextBox(ModalBox& box, Dismiss how) {
  // One record has one answer at most: a second call replaces the one still waiting.
  delete box.pending;
  auto* timer = new QTimer(qApp);
  box.pending = timer;
  // Polls for up to five seconds; the count lives in the lambda, so a timer still waiting when
  // the test ends leaks nothing.
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, deadline = 500, &box, how]() mutable {
    // Other modal widgets are not answered; the wait goes on while one is in front.
    auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (modal && modal->isVisible()) {
      // Stopped before answering, so that events handled during the dismissal cannot bring a
      // second answer. Deletion is deferred because this runs inside the timer's own signal.
      timer->stop();
      timer->deleteLater();
      Answer(modal, box, how);
    } else if (--deadline == 0) {
      // 500 ticks of 10 ms have passed without a box; seen stays false, which is how the test
      // learns of it.
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

// A filter on the application object sees the events of all objects in its thread; QObject's
// destructor takes it off again.
ShownBoxes::ShownBoxes() { qApp->installEventFilter(this); }

bool ShownBoxes::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched)) ++count_;
  // The event is only counted, never held back.
  return false;
}

std::unique_ptr<TForm1> ShowActiveForm() {
  auto form = std::make_unique<TForm1>();
  form->show();
  form->activateWindow();
  // Only a warning here; OpenForm turns the same condition into a failure.
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("the main window did not become active");
  return form;
}

void OpenForm(std::unique_ptr<TForm1>& form, const char* locale) {
  if (locale) UseLocale(locale);
  // After UseLocale, because the window reads the separators when it is built.
  form = ShowActiveForm();
  QVERIFY(QApplication::activeWindow() == form.get());
}

void CloseForm(std::unique_ptr<TForm1>& form) {
  form.reset();
  UseLocale("en_US.UTF-8");
}

void UseLocale(const char* name, TForm1* form) {
  // Must come first: the next line derives the separators from the environment.
  qputenv("LC_ALL", name);
  SetUserRegionalSettings(desktop::NumericLocaleFromEnvironment());
  if (form) {
    QEvent change(QEvent::LocaleChange);
    // Sent, not posted: the form has handled the change when UseLocale returns, and the event may
    // live on the stack.
    QApplication::sendEvent(form, &change);
  }
}

void InitTestApplication() {
  // One locale for every widget test, whatever the caller's environment says; a test registered
  // for another locale names it in KOLIBRA_TEST_LOCALE.
  const QByteArray locale = qgetenv("KOLIBRA_TEST_LOCALE");
  UseLocale(locale.isEmpty() ? "en_US.UTF-8" : locale.constData());
  app::InitApplication(*qApp, QStringLiteral("Kolibra"));

  // What the handed-over Qt variables are for, in effect: the platform named first (a list of
  // fallbacks could hide a missing one) and the scale factor.
  const QString platform = qEnvironmentVariable("KOLIBRA_SENT_QT_QPA_PLATFORM").section(u';', 0, 0).section(u':', 0, 0);
  // Of a value such as "offscreen:size=800x600;minimal" only "offscreen" is compared: the first of
  // the list, without its options.
  if (!platform.isEmpty() && QGuiApplication::platformName() != platform)
    Refuse(QStringLiteral("the platform is %1, not %2").arg(QGuiApplication::platformName(), platform));
  const QString scale = qEnvironmentVariable("KOLIBRA_SENT_QT_SCALE_FACTOR");
  if (!scale.isEmpty() && QGuiApplication::primaryScreen()->devicePixelRatio() != scale.toDouble())
    Refuse(QStringLiteral("the screen's device-pixel ratio is %1, not %2")
               .arg(QGuiApplication::primaryScreen()->devicePixelRatio())
               .arg(scale));
}

qint64 HeapInUse() {
#ifdef Q_OS_WIN
  // The C runtime's heap, which Qt allocates from as well, block by block.
  _HEAPINFO entry{};
  qint64 used = 0;
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += static_cast<qint64>(entry._size);
  }
  return used;
#else
  // Blocks mapped on their own are not part of uordblks, so hblkhd is added; without it large
  // buffers would go uncounted.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<qint64>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace kolibra::test
