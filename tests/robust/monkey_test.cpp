// A seeded monkey on the real window: random texts, keys, clicks, unit choices and page switches,
// every box answered at random. After each event the window must still be whole, and every
// calculation must show what the number core gives for the entries read just before it (or leave
// its result alone on a rejection or a fault).
//
// KOLIBRA_MONKEY_SEED=<n> repeats a run; without it the seed comes from the clock. The seed is
// printed when a check fails. KOLIBRA_MONKEY_EVENTS=<n> changes the number of events.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <random>

#include "app/error_dialog.h"
#include "app/tform1.h"
#include "entry/text_to_number.h"
#include "fp/extended.h"
#include "pages/entry_field.h"
#include "pages/formula_pages.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

namespace {

// Drives the window through a loop in which RandomEvent picks a kind of event and the resulting
// actions go through Step. Step works out the expected outcome with Expect, runs the action, lets
// the event loop settle and compares the window with Check. A box opened by an action blocks
// inside it, so a zero timer calls AnswerOpenBox from the modal loop, which leaves records in
// boxes_ for Check to read. The random choices draw on one seeded engine, so adding, dropping or
// reordering a draw changes what a given seed plays.
constexpr int kDefaultEvents = 5000;

// Locales whose separators differ in every way the number entry cares about.
const char* const kLocales[] = {"C",           "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
                                "de_CH.UTF-8", "pl_PL.UTF-8", "ar_EG.UTF-8"};

// `ok` decides and not the value, so a seed of 0 can be asked for; an unset or unreadable variable
// falls through to the clock.
quint64 SeedFromEnvironment() {
  bool ok = false;
  const quint64 seed = qEnvironmentVariable("KOLIBRA_MONKEY_SEED").toULongLong(&ok);
  if (ok) return seed;
  return static_cast<quint64>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Zero, negative and unreadable counts fall back to the default, so a mistyped variable cannot
// turn the test into an empty run that passes.
int EventsFromEnvironment() {
  bool ok = false;
  const int events = qEnvironmentVariableIntValue("KOLIBRA_MONKEY_EVENTS", &ok);
  return ok && events > 0 ? events : kDefaultEvents;
}

// Thousands of repeats of harmless warnings would bury a real message: QTest's for each key no
// widget takes (Esc in an entry field, say), the offscreen platform's for each window feature it
// lacks (raise, keyboard grab) as every box opens, and the fonts' for scripts they cannot shape.
QtMessageHandler previous_handler = nullptr;
// A message handler is a plain function pointer and can carry no state, which is why the earlier
// handler is kept in a global.
void QuietRoutineWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && (message == QLatin1String("Keyboard event not accepted by receiving widget") ||
                               message.startsWith(QLatin1String("This plugin does not support")) ||
                               message.contains(QLatin1String("OpenType support missing")))) {
    return;
  }
  // Whatever is not listed above goes on unchanged, so Qt Test still sees and prints it.
  previous_handler(type, context, message);
}

// A code point above U+FFFF gives a string of two UTF-16 units, so callers must not take the
// result for a single QChar.
QString FromCodePoint(char32_t c) { return QString::fromUcs4(&c, 1); }

// kRejected comes from an entry that does not read as a number, kFault from a FloatingPointFault
// thrown while reading or computing.
enum class Outcome { kShown, kRejected, kFault };

// What one calculation must do, worked out from the entries before it runs.
struct Expectation {
  QWidget* page = nullptr;
  QLineEdit* result = nullptr;
  Outcome outcome = Outcome::kShown;
  QString text;  // the result text, or the fault message
  // The first entry that could not be read, where the focus must end up; null for the other
  // outcomes.
  QLineEdit* rejected = nullptr;
};

// Record of one answered box. A box that never became active or would not close leaves further
// records, named "inactive ..." and "stuck ...", which make the checks on boxes_ fail.
struct SeenBox {
  QString name;
  QString text;
  QString answer;
};

// Everything a calculation reads or writes.
struct Snapshot {
  // In the order of entries_, result fields included; Check relies on this to find a field's text
  // by its index.
  QStringList texts;
  QList<int> units;
  bool operator==(const Snapshot&) const = default;
};

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  // The engine is seeded once for the run, so a failure at a late event can be repeated only by
  // playing the earlier events as well.
  void initTestCase() {
    seed_ = SeedFromEnvironment();
    rng_.seed(seed_);
    previous_handler = qInstallMessageHandler(QuietRoutineWarnings);
  }
  void cleanupTestCase() { qInstallMessageHandler(previous_handler); }

  void randomEventsLeaveTheWindowWholeAndTheResultsRight() {
    form_ = kolibra::test::ShowActiveForm();
    QCOMPARE(QApplication::activeWindow(), form_.get());
    const auto& ui = form_->controls();
    entries_ = {ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4, ui.Edit5, ui.Edit6, ui.Edit7, ui.Edit8};
    units_ = {ui.ComboBox1, ui.ComboBox2, ui.ComboBox3, ui.ComboBox4};
    // Taken from the window's own table of pages, so the buttons clicked are those that PageOf can
    // trace to a page.
    for (const TForm1::FormulaPage& page : form_->formulaPages()) buttons_ << page.button;
    tabs_ = {ui.PageControl1, ui.PageControl2, ui.PageControl3};

    // Answers whatever box is open, from inside its modal loop.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, &MonkeyTest::AnswerOpenBox);
    // With an interval of 0 it fires on each pass of whichever event loop is running, including
    // that of a modal box. As a local it is gone before cleanup() destroys the window.
    answerer.start(0);

    const int events = EventsFromEnvironment();
    const auto start = std::chrono::steady_clock::now();
    // The counter is a member because Log and cleanup() name the current event.
    for (event_ = 0; event_ < events; ++event_) {
      RandomEvent();
      // A failed QCOMPARE or QVERIFY returns only from the function it stands in, here mostly
      // Check, so the callers have to ask whether the test has failed and stop by themselves.
      if (QTest::currentTestFailed()) return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    qInfo(
        "monkey seed %llu: %d events, %d keys, %d calculations (%d shown, %d rejected, %d faults), %d boxes "
        "answered, %.1f s",
        static_cast<unsigned long long>(seed_), events, keys_, shown_ + rejected_ + faults_, shown_, rejected_, faults_,
        boxes_answered_, seconds);
  }

  void cleanup() {
    // The loop returns before its increment, so event_ is still the number of the event that
    // failed.
    if (QTest::currentTestFailed()) {
      QString log;
      for (const QString& line : log_) log += QStringLiteral("\n  ") + line;
      qWarning("monkey failed at event %d with seed %llu (KOLIBRA_MONKEY_SEED=%llu repeats it); last steps:%s", event_,
               static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(seed_), qPrintable(log));
    }
    // The lists of controls hold plain pointers into the window and must not be used after this.
    form_.reset();
  }

 private:
  // --- randomness ---

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // Pick(100) gives 0 to 99, so Chance(30) holds for the 30 values 0 to 29.
  bool Chance(int percent) { return Pick(100) < percent; }
  template <typename T>
  T PickOf(const QList<T>& list) {
    // The list must not be empty: Pick(0) would ask for the range 0 to -1, which the distribution
    // does not allow.
    return list[Pick(static_cast<int>(list.size()))];
  }

  QString RandomChar() {
    static const char32_t kSpaceLike[] = {0xA0, 0x2002, 0x2003, 0x2009, 0x202F};
    static const char32_t kSeparatorLike[] = {0xB7, 0x2D9, 0x66B, 0x66C, 0x2396, 0x2014, 0x2019, 0x60C, 0x2212};
    static const char32_t kOther[] = {0xE9,  0xDF,  0xFC,   0x416,  0x3B1,   0x4E2D,  0xFF11,
                                      0x661, 0x966, 0xFEFF, 0x200B, 0x1F600, 0x1D7D9, 0x10FFFD};
    // Each case is worth 5 percent: digits get six of them, 30 percent, and the two left over, 18
    // and 19, fall to the default.
    switch (Pick(20)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5: return QString(QChar(u'0' + Pick(10)));
      case 6:
      case 7: return QString(QChar(Pick(2) ? u'.' : u','));
      case 8: return QString(QChar(Pick(2) ? u'+' : u'-'));
      case 9: return QString(QChar(Pick(2) ? u'e' : u'E'));
      case 10: return QString(QChar(Pick(3) ? u' ' : u'\t'));
      case 11:
      // 33 to 126, printable ASCII without the blank.
      case 12: return QString(QChar(char16_t(33 + Pick(94))));
      // Three times in four a control character from 0 to 31, otherwise 127, the delete character.
      case 13: return QString(QChar(char16_t(Pick(4) ? Pick(32) : 127)));
      case 14: return FromCodePoint(kSpaceLike[Pick(std::size(kSpaceLike))]);
      case 15: return FromCodePoint(kSeparatorLike[Pick(std::size(kSeparatorLike))]);
      case 16: return FromCodePoint(kOther[Pick(std::size(kOther))]);
      // 0xA1 to 0xFF, the upper half of Latin-1 from just after its no-break space.
      case 17: return QString(QChar(char16_t(0xA1 + Pick(0x5F))));
      default: return QString(QChar(u"InfNa'"[Pick(6)]));
    }
  }

  QString Digits(int count) {
    QString digits;
    for (int i = 0; i < count; ++i) digits += QChar(u'0' + Pick(10));
    return digits;
  }

  // Mostly texts close to numbers, so that most calculations get past the entry.
  QString NumberLikeText() {
    // "In" and "Nanx" are near misses, to see that a word cut short or run on is handled as the
    // core handles it.
    static const char16_t* const kWords[] = {u"Inf", u"inf", u"INF", u"NaN", u"nan", u"Infinity", u"In", u"Nanx"};
    // Values on both sides of the limits of a double (308 and 309, -324) and of an 80-bit extended
    // number (4932 and 4933), so that overflow and underflow come up often.
    static const char16_t* const kExponents[] = {u"308", u"309", u"-324", u"4931", u"4932", u"4933", u"5000", u"99999"};
    QString text;
    if (Chance(15)) text += QString(QChar(u" \t\n\r\v\f"[Pick(6)])).repeated(1 + Pick(2));
    if (Chance(30)) text += QChar(Pick(2) ? u'-' : u'+');
    if (Chance(6)) {
      text += QString::fromUtf16(kWords[Pick(std::size(kWords))]);
    } else {
      // Usually 0 to 5 digits, so the part before the mark can be missing, as in ".5". The rare
      // 240 to 269 digits come near the limit of a double even without an exponent.
      const int length = Chance(3) ? 240 + Pick(30) : Pick(6);
      text += Digits(length);
      if (Chance(8)) text += QChar(u" '.,"[Pick(4)]) + Digits(3);  // a thousands group
      // Pick(5) can be 0, which gives a mark with nothing after it, as in "12.".
      if (Chance(50)) text += QChar(Pick(2) ? u'.' : u',') + Digits(Pick(5));
      if (Chance(25)) {
        text += QChar(Pick(2) ? u'e' : u'E');
        if (Chance(50)) text += QChar(Pick(2) ? u'-' : u'+');
        // The exponent may stay empty, as in "1e", and a listed one may bring a second sign, as in
        // "1e+-324"; both belong to the test.
        text += Chance(30) ? QString::fromUtf16(kExponents[Pick(std::size(kExponents))]) : Digits(Pick(4));
      }
    }
    if (Chance(15)) text += QString(QChar(u" \t\n\r"[Pick(4)])).repeated(1 + Pick(2));
    return text;
  }

  // Of 20 draws 14 give a number-like text, 4 the same with one or two characters changed, and 2
  // pure noise.
  QString RandomText() {
    const int kind = Pick(20);
    if (kind < 14) return NumberLikeText();
    if (kind < 18) {
      QString text = NumberLikeText();
      for (int mutations = 1 + Pick(2); mutations > 0; --mutations) {
        // One more than the size, so that a character can also be added at the end.
        const int at = Pick(static_cast<int>(text.size()) + 1);
        // An empty text has nothing to remove, so it gets an insertion whatever the draw.
        if (Chance(60) || text.isEmpty()) {
          text.insert(at, RandomChar());
        } else {
          // Clamped because `at` may be one past the end: for "12" and at = 2 the character at
          // index 1 goes. After an earlier insertion this can leave half of a surrogate pair.
          text.remove(std::min<qsizetype>(at, text.size() - 1), 1);
        }
      }
      return text;
    }
    QString text;
    for (int length = Chance(3) ? 250 + Pick(60) : Pick(16); length > 0; --length) text += RandomChar();
    return text;
  }

  // --- the window ---

  QWidget* PageOf(const QWidget* control) const {
    // Null for a control that is on no formula page; callers pass that on to Step as "calculates
    // nothing".
    const TForm1::FormulaPage* page = form_->PageOf(control);
    return page ? page->sheet : nullptr;
  }

  Snapshot Take() const {
    Snapshot snapshot;
    for (const QLineEdit* field : entries_) snapshot.texts << field->text();
    for (const QComboBox* box : units_) snapshot.units << box->currentIndex();
    return snapshot;
  }

  // Names beginning with "qt_" are Qt's own inner widgets, such as viewports and the tab bar of a
  // tab widget, and are left out of the random choice.
  QList<QWidget*> VisibleWidgets() const {
    QList<QWidget*> visible;
    for (QWidget* w : form_->findChildren<QWidget*>()) {
      if (w->isVisible() && !w->objectName().startsWith(QLatin1String("qt_"))) visible << w;
    }
    return visible;
  }

  QList<QWidget*> Visible(const QList<QWidget*>& widgets) const {
    QList<QWidget*> visible;
    for (QWidget* w : widgets) {
      if (w->isVisible()) visible << w;
    }
    return visible;
  }

  // The widget a key goes to, as for a real keyboard.
  static QWidget* KeyTarget() {
    // An open list takes the keyboard ahead of the window's focus widget, so it is asked first.
    // The result is null when no window is active either.
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
  }

  // The page a key press on `target` calculates: Enter in an entry field or a unit box, Enter or
  // Space on a button.
  QWidget* PageCalculatedByKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) const {
    // The open list of a unit box is a window of its own, so Return in it takes an item and is
    // expected to calculate nothing.
    if (!target || target->window() != form_.get()) return nullptr;
    // The keypad flag is masked out so that keypad Enter counts as Enter, while Return with Shift
    // or Ctrl does not.
    const bool enter =
        (key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter &&
        (qobject_cast<QLineEdit*>(target) || qobject_cast<QComboBox*>(target) || qobject_cast<QPushButton*>(target))) {
      return PageOf(target);
    }
    // In an entry field Space is just a character, so it calculates only on a button.
    if (key == Qt::Key_Space && modifiers == Qt::NoModifier && qobject_cast<QPushButton*>(target))
      return PageOf(target);
    return nullptr;
  }

  // --- expectations from the core ---

  Expectation Expect(QWidget* sheet) const {
    using namespace kolibra;
    // Read afresh for each calculation, since an earlier event may have switched the locale.
    const entry::RegionalSettings& settings = form_->regionalSettings();
    // The sheet must belong to a formula page, as the lookup is dereferenced unchecked; Step asks
    // for an expectation only when its page is not null.
    const TForm1::FormulaPage& page = *form_->PageOf(sheet);
    const pages::PageControls& controls = page.controls;
    Expectation expect;
    expect.page = sheet;
    expect.result = controls.result;
    auto read = [&](QLineEdit* field) {
      // Kept in a named variable because the string_view below points into its bytes.
      const QByteArray text = field->text().toUtf8();
      const auto value = entry::TextToNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                             settings.thousands_separator);
      // Only the first unreadable entry is noted, being the one that must receive the focus.
      if (!value && !expect.rejected) {
        expect.outcome = Outcome::kRejected;
        expect.rejected = field;
      }
      return value;
    };
    try {
      const auto first = read(controls.first);
      // Once the first entry fails the second is not read, so it can cause neither a rejection nor
      // a fault. A page with a single entry gets 0.0 in its place.
      const auto second = first && controls.second ? read(controls.second) : std::optional<double>(0.0);
      if (first && second) {
        // A page without a unit box passes -1, the same value an existing box gives when nothing
        // is chosen in it.
        const int first_unit = controls.first_unit ? controls.first_unit->currentIndex() : -1;
        const int second_unit = controls.second_unit ? controls.second_unit->currentIndex() : -1;
        // The text comes from the core itself, so the test compares the window with the core and
        // does not check the formulas' arithmetic.
        expect.text = QString::fromStdString(
            pages::ResultText(*controls.row, *first, first_unit, *second, second_unit, settings.decimal_separator));
      }
    } catch (const fp::FloatingPointFault& fault) {
      // Covers reading as well as computing, because both happen inside the try block.
      expect.outcome = Outcome::kFault;
      expect.text = QString::fromUtf8(fault.what());
    }
    return expect;
  }

  // --- boxes ---

  void AnswerOpenBox() {
    // On most timer ticks no box is open; clearing waiting_for_ then makes the next box start its
    // wait from zero.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      waiting_for_ = nullptr;
      return;
    }
    // A person answers a box once it is there and has the keyboard, not in the instant it is
    // mapped; a box that never gets the keyboard is answered all the same and reported.
    bool never_active = false;
    if (QApplication::activeWindow() != box) {
      // The clock starts once for each box; restarting it on every tick would keep the limit from
      // being reached.
      if (waiting_for_ != box) {
        waiting_for_ = box;
        waiting_.start();
      }
      // Returning lets the box's event loop go on, and the timer asks again on its next pass.
      if (waiting_.elapsed() < 2000) return;
      never_active = true;
    }
    waiting_for_ = nullptr;
    SeenBox seen{box->objectName(), box->text(), {}};
    QPushButton* ok = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      // Found by its caption, mnemonic mark included. If no button bears it, `ok` stays null and
      // the click below is left out.
      if (button->text() == QLatin1String("&OK")) ok = qobject_cast<QPushButton*>(button);
    }
    // Esc, the close box and Cancel end the program at the general error dialog; only OK and
    // Enter go back to it.
    const bool general = seen.name == QLatin1String("GeneralErrorDialog");
    // Pick(2) reaches only OK and Enter; Pick(4) adds Esc and the close box.
    const int how = general ? Pick(2) : Pick(4);
    // Without a focus widget the key goes to the box itself.
    QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
    switch (how) {
      case 0:
        seen.answer = QStringLiteral("OK");
        if (ok) QTest::mouseClick(ok, Qt::LeftButton);
        break;
      case 1:
        seen.answer = QStringLiteral("Enter");
        QTest::keyClick(focus, Qt::Key_Return);
        break;
      case 2:
        seen.answer = QStringLiteral("Esc");
        QTest::keyClick(focus, Qt::Key_Escape);
        break;
      default:
        seen.answer = QStringLiteral("close box");
        box->close();
        break;
    }
    ++boxes_answered_;
    boxes_.push_back(seen);
    // The second record breaks the check for exactly one box, which is how a box without the
    // keyboard gets reported.
    if (never_active) boxes_.push_back({QStringLiteral("inactive ") + seen.name, seen.text, seen.answer});
    Log(QStringLiteral("    box %1 answered with %2").arg(seen.name, seen.answer));
    // The box can still be asked here because this call runs inside its modal loop, which cannot
    // return before the call does.
    if (box->isVisible() && QApplication::activeModalWidget() == box) {
      // Nothing the monkey may press closed it: record the stuck box and close it the hard way,
      // avoiding Cancel.
      boxes_.push_back({QStringLiteral("stuck ") + seen.name, seen.text, seen.answer});
      if (ok) ok->click();
    }
  }

  // --- one step: an action, what it must calculate, and the checks ---

  void Log(const QString& line) {
    // The last 16 lines are kept, enough to show what led to a failure without printing the whole
    // run.
    log_.push_back(line);
    while (log_.size() > 16) log_.pop_front();
  }

  // Runs `action`, which calculates `page` (none when null), then checks the outcome and the window.
  void Step(const QString& what, QWidget* page, const std::function<void()>& action) {
    Log(QStringLiteral("%1: %2").arg(event_).arg(what));
    // Snapshot and expectation must both come before the action, which may overwrite the result or
    // move the focus.
    const Snapshot before = Take();
    std::optional<Expectation> expect;
    if (page) expect = Expect(page);
    // Emptied right before the action, so that the records Check reads belong to this step alone.
    boxes_.clear();
    // Does not return until the boxes it opened have been answered by the timer.
    action();
    Settle();
    Check(what, before, expect);
  }

  // Lets deferred work run and the window take the keyboard back after a box.
  void Settle() {
    QCoreApplication::processEvents();
    // At most 200 waits of about a millisecond. If the window is still not active then, the
    // comparison in Check reports it.
    for (int i = 0; i < 200 && QApplication::activeWindow() != form_.get(); ++i) {
      QTest::qWait(1);
    }
  }

  void Check(const QString& what, const Snapshot& before, const std::optional<Expectation>& expect) {
    // The size must stay fixed after every step, and this is what judges the resize event too.
    QCOMPARE(form_->size(), QSize(TForm1::kClientWidth, TForm1::kClientHeight));
    QVERIFY2(form_->isVisible(), qPrintable(what));
    QVERIFY2(!QApplication::activeModalWidget(), qPrintable(what + ": a modal box is still open"));
    // Popups are exempt because the list of a unit box may rightly stay open from one step to the
    // next.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top != form_.get() && top->isVisible() && !top->windowFlags().testFlag(Qt::Popup)) {
        QFAIL(
            qPrintable(what + ": a window is still open: " + top->metaObject()->className() + " " + top->objectName()));
      }
    }
    QVERIFY2(form_->isEnabled(), qPrintable(what));
    for (const QWidget* w : form_->findChildren<QWidget*>()) {
      // A tab bar greys out its own scroll arrows when there is nothing to scroll.
      if (qobject_cast<const QTabBar*>(w->parentWidget())) continue;
      QVERIFY2(w->isEnabled(), qPrintable(what + ": disabled " + w->objectName()));
    }
    QCOMPARE(QApplication::activeWindow(), form_.get());
    // The keyboard never stays with a control of a page that is not shown.
    if (const QWidget* focus = QApplication::focusWidget()) {
      QVERIFY2(focus->isVisible(), qPrintable(what + ": the focus is on hidden " + focus->objectName()));
    }
    const Snapshot after = Take();
    if (!expect) {
      // The message may be built even when the check holds, so it must not touch boxes_[0] while
      // the list is empty.
      QVERIFY2(boxes_.empty(), qPrintable(what + ": unexpected box " + (boxes_.empty() ? QString() : boxes_[0].name)));
      // Only typing and unit choices change entries; a result field changes only by typing into
      // it, which never calculates.
      return;
    }
    // The result field has to be in entries_; otherwise the index would be -1.
    const int result_index = static_cast<int>(entries_.indexOf(expect->result));
    const QString result_before = before.texts[result_index];
    // A calculation reads its entries and writes only its result field.
    Snapshot inputs_after = after;
    // With the old result put back, one comparison covers all the other texts and the units.
    inputs_after.texts[result_index] = result_before;
    QVERIFY2(inputs_after == before, qPrintable(what + ": a calculation changed an entry or a unit"));
    switch (expect->outcome) {
      case Outcome::kShown:
        ++shown_;
        QVERIFY2(boxes_.empty(),
                 qPrintable(what + ": unexpected box " + (boxes_.empty() ? QString() : boxes_[0].name)));
        QCOMPARE(expect->result->text(), expect->text);
        break;
      case Outcome::kRejected:
        ++rejected_;
        // Exactly one: none means the rejection was silent, and a second one may be an "inactive"
        // or "stuck" record.
        QCOMPARE(boxes_.size(), std::size_t{1});
        QCOMPARE(boxes_[0].name, QStringLiteral("RejectionMessage"));
        QCOMPARE(boxes_[0].text, QString::fromUtf8(kolibra::pages::kRejectionMessage));
        QCOMPARE(expect->result->text(), result_before);
        QCOMPARE(QApplication::focusWidget(), expect->rejected);
        // The whole entry must be selected, so that the next typing replaces it. An empty entry
        // passes as well, both texts being empty.
        QCOMPARE(expect->rejected->selectedText(), expect->rejected->text());
        break;
      case Outcome::kFault:
        ++faults_;
        QCOMPARE(boxes_.size(), std::size_t{1});
        QCOMPARE(boxes_[0].name, QStringLiteral("GeneralErrorDialog"));
        // The general dialog shows the fault's message as GeneralErrorText frames it, so the
        // expected text goes through the same function.
        QCOMPARE(boxes_[0].text, kolibra::app::GeneralErrorText(expect->text));
        QCOMPARE(expect->result->text(), result_before);
        break;
    }
  }

  // --- keys ---

  // One key press and release on whatever has the keyboard.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text, const QString& what) {
    // Looked up once, so that the prediction and the key event concern the same widget even if the
    // focus moves during the step.
    QWidget* target = KeyTarget();
    ++keys_;
    Step(QStringLiteral("%1 on %2").arg(what, target ? target->objectName() : QStringLiteral("-")),
         PageCalculatedByKey(target, key, modifiers), [&] {
           // Sent with its own text, so that characters without a Qt key code can be typed. With
           // no target nothing is sent, but the window is still checked.
           if (target) QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
         });
  }

  // One character as typed on a keyboard; control characters become the keys that make them.
  void TypeChar(const QString& c) {
    // Control characters are logged by their code, so the character 7 appears as '\x07' without
    // its bytes upsetting the output.
    const QString shown = c.size() == 1 && c[0].unicode() < 32
                              ? QStringLiteral("\\x%1").arg(c[0].unicode(), 2, 16, QChar(u'0'))
                              : QStringLiteral("'%1'").arg(c);
    const char16_t u = c[0].unicode();
    switch (u) {
      case u'\t': return Key(Qt::Key_Tab, Qt::NoModifier, c, QStringLiteral("type Tab"));
      case u'\r':
      // Both line ends become Return, so a random text can set off a calculation halfway through
      // being typed.
      case u'\n': return Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("type Return"));
      case 0x1b: return Key(Qt::Key_Escape, Qt::NoModifier, c, QStringLiteral("type Esc"));
      case u'\b': return Key(Qt::Key_Backspace, Qt::NoModifier, c, QStringLiteral("type Backspace"));
      case 0x7f: return Key(Qt::Key_Delete, Qt::NoModifier, c, QStringLiteral("type Delete"));
      default: break;
    }
    // Stays unknown for characters outside printable ASCII, for which the text alone carries the
    // character.
    Qt::Key key = Qt::Key_unknown;
    // Qt's codes for ASCII keys are those of the capitals, so 'e' and 'E' both give Key_E and
    // differ only in the text sent.
    if (u == u' ') key = Qt::Key_Space;
    else if (u > 32 && u < 127) key = Qt::Key(QChar(u).toUpper().unicode());
    Key(key, Qt::NoModifier, c, QStringLiteral("type ") + shown);
  }

  void FocusOn(QWidget* w) {
    if (Chance(50)) {
      // A click into it, somewhere along its text.
      QWidget* surface = w;
      // QTest delivers a click to the very widget it is given, so a unit box is clicked through
      // its line edit, which the box must therefore have.
      if (auto* box = qobject_cast<QComboBox*>(w)) surface = box->lineEdit();
      // At least 1, because Pick needs a positive range; a surface 100 wide gives x from 2 to 97.
      const QPoint at(2 + Pick(std::max(1, surface->width() - 4)), surface->height() / 2);
      // Clicking a button to focus it also presses it, so its page has to be expected to
      // calculate.
      Step(QStringLiteral("click into %1 at %2").arg(w->objectName()).arg(at.x()),
           qobject_cast<QPushButton*>(w) ? PageOf(w) : nullptr,
           [&] { QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at); });
    } else {
      // The reason matters: a QLineEdit selects its text when reached by Tab, Backtab or a
      // shortcut but not for OtherFocusReason, so the next key replaces the text or adds to it.
      static const Qt::FocusReason kReasons[] = {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason,
                                                 Qt::ShortcutFocusReason};
      const Qt::FocusReason reason = kReasons[Pick(std::size(kReasons))];
      Step(QStringLiteral("focus %1").arg(w->objectName()), nullptr, [&] { w->setFocus(reason); });
    }
  }

  // --- the events ---

  void TypeIntoAField() {
    QList<QWidget*> fields;
    for (QLineEdit* field : entries_) fields << field;
    for (QComboBox* box : units_) fields << box;
    // Fields on hidden pages cannot take the keyboard, so they are left to PasteIntoAField.
    fields = Visible(fields);
    QWidget* target = PickOf(fields);
    FocusOn(target);
    if (QTest::currentTestFailed()) return;
    // With everything selected the typed text replaces the old; in the other cases it goes in at
    // the cursor or replaces what focusing selected.
    if (Chance(70)) Key(Qt::Key_A, Qt::ControlModifier, QString(), QStringLiteral("Ctrl+A"));
    static const Qt::Key kEditing[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,
                                       Qt::Key_Right,     Qt::Key_Home,   Qt::Key_End};
    if (Chance(30)) Key(kEditing[Pick(std::size(kEditing))], Qt::NoModifier, QString(), QStringLiteral("edit key"));
    const QString text = RandomText();
    // Whole characters: a surrogate pair is one key.
    for (qsizetype i = 0; i < text.size() && !QTest::currentTestFailed(); ++i) {
      // A high surrogate at the very end has no partner and is typed alone.
      const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      TypeChar(text.mid(i, n));
      i += n - 1;
    }
  }

  // As a paste would: any characters, control characters and lone surrogates too.
  void PasteIntoAField() {
    QString text = RandomText();
    // 0xD800 to 0xDFFF, the whole surrogate range, put in at any position, the end included.
    if (Chance(10)) text.insert(Pick(static_cast<int>(text.size()) + 1), QChar(char16_t(0xD800 + Pick(0x800))));
    if (Chance(10)) text.insert(Pick(static_cast<int>(text.size()) + 1), QChar(char16_t(Pick(32))));
    const bool replace = Chance(60);
    if (Chance(75)) {
      // Hidden fields and result fields may be chosen too, since setting a text needs neither
      // focus nor visibility.
      QLineEdit* field = PickOf(entries_);
      Step(QStringLiteral("%1 %2 \"%3\"").arg(replace ? "set" : "insert", field->objectName(), text.left(40)), nullptr,
           [&] {
             if (replace) field->setText(text);
             else field->insert(text);
           });
    } else {
      // Changes the text in the edit line; the calculation is predicted from currentIndex, as is
      // the snapshot.
      QComboBox* box = PickOf(units_);
      Step(QStringLiteral("%1 %2 \"%3\"")
               .arg(replace ? "set edit text of" : "insert into", box->objectName(), text.left(40)),
           nullptr, [&] {
             if (replace) box->setEditText(text);
             else box->lineEdit()->insert(text);
           });
    }
  }

  void ChooseAUnit() {
    QComboBox* box = PickOf(units_);
    const int way = Pick(10);
    if (way < 4) {
      // From -1, no unit chosen, to the last index: with three items the values are -1 to 2.
      const int index = Pick(box->count() + 1) - 1;
      Step(QStringLiteral("%1 index %2").arg(box->objectName()).arg(index), nullptr,
           [&] { box->setCurrentIndex(index); });
    } else if (way < 7 && box->isVisible()) {
      static const Qt::Key kKeys[] = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                      Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
      FocusOn(box);
      if (!QTest::currentTestFailed())
        Key(kKeys[Pick(std::size(kKeys))], Qt::NoModifier, QString(), QStringLiteral("unit key"));
    } else if (box->isVisible()) {
      // Through its list: open it, move, then take an item or leave it.
      Step(QStringLiteral("open the list of %1").arg(box->objectName()), nullptr, [&] { box->showPopup(); });
      for (int moves = Pick(4); moves > 0 && !QTest::currentTestFailed(); --moves) {
        Key(Pick(2) ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, QString(), QStringLiteral("list key"));
      }
      if (QTest::currentTestFailed()) return;
      const int close = Pick(3);
      if (close == 0) Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("take the item"));
      else if (close == 1) Key(Qt::Key_Escape, Qt::NoModifier, QString(), QStringLiteral("leave the list"));
      else
        Step(QStringLiteral("click beside the list"), nullptr, [&] {
          // The open list takes every click; one outside it closes it.
          if (QWidget* list = QApplication::activePopupWidget()) {
            // A point on Label1 expressed in the list's own coordinates, because the event is sent
            // to the list.
            const QPoint beside = list->mapFromGlobal(form_->controls().Label1->mapToGlobal(QPoint(2, 2)));
            QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, beside);
          }
        });
      if (QTest::currentTestFailed()) return;
      // Whichever way was taken, the list must be gone, or it would swallow the keys of later
      // events.
      QVERIFY2(!QApplication::activePopupWidget(), "the list of a unit box stays open");
    }
  }

  void ClickSomething() {
    QWidget* target = nullptr;
    if (Chance(60)) {
      // When no formula button is in view the choice falls through to the visible widgets below.
      const QList<QWidget*> buttons = Visible(QList<QWidget*>(buttons_.begin(), buttons_.end()));
      if (!buttons.isEmpty()) target = PickOf(buttons);
    }
    if (!target) target = PickOf(VisibleWidgets());
    // Only a push button calculates when clicked; a click on any other widget must leave the
    // results and boxes alone.
    QWidget* page = qobject_cast<QPushButton*>(target) ? PageOf(target) : nullptr;
    // Off the arrow of a unit box, whose list the list event opens.
    const QPoint at = qobject_cast<QComboBox*>(target) ? QPoint(10, target->height() / 2) : target->rect().center();
    Step(QStringLiteral("click %1 (%2)").arg(target->objectName(), target->metaObject()->className()), page,
         [&] { QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at); });
  }

  void SwitchPages() {
    const int way = Pick(3);
    // Only a tab control in sight: a person cannot turn the pages of a hidden one.
    QTabWidget* tabs = PickOf(tabs_);
    if (!tabs->isVisible()) tabs = form_->controls().PageControl2;
    if (way == 0) {
      const int index = Pick(tabs->count());
      Step(QStringLiteral("%1 page %2").arg(tabs->objectName()).arg(index), nullptr,
           [&] { tabs->setCurrentIndex(index); });
    } else if (way == 1) {
      const int index = Pick(tabs->count());
      // tabRect is in the tab bar's coordinates, which is why the click goes to the bar and not to
      // the tab widget.
      const QPoint at = tabs->tabBar()->tabRect(index).center();
      Step(QStringLiteral("click tab %1 of %2").arg(index).arg(tabs->objectName()), nullptr,
           [&] { QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, at); });
    } else {
      static const Qt::Key kKeys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_PageDown, Qt::Key_PageUp};
      const Qt::Key key = kKeys[Pick(std::size(kKeys))];
      // Qt reports Shift+Tab as Key_Backtab with Shift still set, so the modifier is added for
      // that key.
      Key(key, Qt::ControlModifier | (key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier), QString(),
          QStringLiteral("Ctrl+page key"));
    }
  }

  void PressAKey() {
    if (Chance(50)) {
      QList<QWidget*> focusable;
      for (QWidget* w : VisibleWidgets()) {
        // A widget with a focus proxy hands the focus on to another, so it is passed over.
        if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy()) focusable << w;
      }
      FocusOn(PickOf(focusable));
      if (QTest::currentTestFailed()) return;
    }
    switch (Pick(10)) {
      case 0:
      case 1:
      case 2: return Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("Return"));
      case 3: return Key(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), QStringLiteral("keypad Enter"));
      case 4:
        // PageCalculatedByKey gives null for these, so the step fails if Return with a modifier
        // opens a box.
        return Key(Qt::Key_Return, Pick(2) ? Qt::ShiftModifier : Qt::ControlModifier, QStringLiteral("\r"),
                   QStringLiteral("Return with a modifier"));
      case 5:
      case 6: return Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b)), QStringLiteral("Esc"));
      case 7:
      case 8: return Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), QStringLiteral("Tab"));
      default: return Key(Qt::Key_Backtab, Qt::ShiftModifier, QString(), QStringLiteral("Shift+Tab"));
    }
  }

  void TryToResize() {
    // 100 to 1599 by 100 to 1099, smaller as well as larger than many windows; Check then demands
    // the fixed size again.
    const QSize size(100 + Pick(1500), 100 + Pick(1000));
    Step(QStringLiteral("resize to %1 x %2").arg(size.width()).arg(size.height()), nullptr,
         [&] { form_->resize(size); });
  }

  void ChangeTheRegionalSettings() {
    // May pick the locale already in force. Later calculations are judged by the new separators,
    // since Expect asks the window for them.
    const char* locale = kLocales[Pick(std::size(kLocales))];
    Step(QStringLiteral("regional settings %1").arg(locale), nullptr,
         [&] { kolibra::test::UseLocale(locale, form_.get()); });
  }

  void RandomEvent() {
    // In percent: typing 25, pasting 10, units 10, clicks 22, pages 10, keys 20, resizing 2,
    // locale 1. One event may take many steps, as each typed character is a step of its own.
    const int kind = Pick(100);
    if (kind < 25) TypeIntoAField();
    else if (kind < 35) PasteIntoAField();
    else if (kind < 45) ChooseAUnit();
    else if (kind < 67) ClickSomething();
    else if (kind < 77) SwitchPages();
    else if (kind < 97) PressAKey();
    else if (kind < 99) TryToResize();
    else ChangeTheRegionalSettings();
  }

  // Owns the controls that the four lists below point to.
  std::unique_ptr<TForm1> form_;
  QList<QLineEdit*> entries_;
  QList<QComboBox*> units_;
  QList<QPushButton*> buttons_;
  QList<QTabWidget*> tabs_;
  quint64 seed_ = 0;
  // The engine gives the same numbers everywhere, but uniform_int_distribution is left to the
  // standard library, so a seed may play differently when built with another one.
  std::mt19937_64 rng_;
  int event_ = 0;
  std::vector<SeenBox> boxes_;
  // Compared by address and never dereferenced, so it does no harm if the box has since been
  // destroyed.
  const QMessageBox* waiting_for_ = nullptr;
  QElapsedTimer waiting_;
  std::deque<QString> log_;
  int keys_ = 0;
  int shown_ = 0;
  int rejected_ = 0;
  int faults_ = 0;
  int boxes_answered_ = 0;
};

KOLIBRA_WIDGET_TEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
