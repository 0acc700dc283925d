// Using the window without a mouse, with a screen reader and on a high-DPI screen.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::ModalBox;

// Each slot drives a real window through QTest: it puts the focus on a control, sends keys or
// clicks, and compares the result fields, the focus and the shown page. QTest runs a slot ending
// in _data first and then its partner once per row, with init and cleanup around each row. The
// three formula pages are numbered 0 to 2 in reading order, across an outer and an inner tab
// control.
class KeyboardAccessTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test row gets a newly opened form, so typed text, focus and shown page do not carry over
  // to the next one. The German locale matters to the tests that type numbers such as 11,7 with a
  // decimal comma.
  void init() { kolibra::test::OpenForm(form_, "de_DE.UTF-8"); }
  void cleanup() { kolibra::test::CloseForm(form_); }

  void startsWithTheFirstEntryFieldFocusedAndSelected() {
    const auto& ui = form_->controls();
    // Focus and selection can arrive through the event loop after the window is shown, hence the
    // retrying comparisons. The typing below depends on them: with 10 still selected, the first
    // digit replaces it and the field ends as 11,7, which gives 117000.
    QTRY_COMPARE(QApplication::focusWidget(), ui.Edit1);
    QTRY_COMPARE(ui.Edit1->selectedText(), QStringLiteral("10"));
    QTest::keyClicks(ui.Edit1, QStringLiteral("11,7"));
    QTest::keyClick(ui.Edit1, Qt::Key_Return);
    QCOMPARE(ui.Edit2->text(), QStringLiteral("117000"));
  }

  // The window has no access keys: a letter held with Alt or the Windows key types nothing, in an
  // entry field or a unit box's text; without them, and with AltGr (Ctrl+Alt on Windows), it does.
  void altAndMetaLettersTypeNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("types");
    // QTest insists that a streamed value has exactly the type of its column, so the modifier
    // flags are held as int here and combinations are cast back to int in the rows. String
    // literals are the exception: QTest turns them into QString.
    const int alt = Qt::AltModifier;
    const int meta = Qt::MetaModifier;
    QTest::newRow("Edit1 Alt") << "Edit1" << alt << false;
    QTest::newRow("Edit1 Alt+Shift") << "Edit1" << int(alt | Qt::ShiftModifier) << false;
    QTest::newRow("Edit1 Meta") << "Edit1" << meta << false;
    QTest::newRow("Edit1 Meta+Ctrl+Alt") << "Edit1" << int(meta | alt | Qt::ControlModifier) << false;
    QTest::newRow("Edit1 plain") << "Edit1" << int(Qt::NoModifier) << true;
    QTest::newRow("Edit1 AltGr as Ctrl+Alt") << "Edit1" << int(alt | Qt::ControlModifier) << true;
    QTest::newRow("Edit5 Alt") << "Edit5" << alt << false;
    QTest::newRow("ComboBox1 Alt") << "ComboBox1" << alt << false;
    QTest::newRow("ComboBox3 Meta") << "ComboBox3" << meta << false;
    QTest::newRow("ComboBox3 plain") << "ComboBox3" << int(Qt::NoModifier) << true;
  }
  void altAndMetaLettersTypeNothing() {
    QFETCH(QString, control);
    QFETCH(int, modifiers);
    QFETCH(bool, types);
    auto* target = form_->findChild<QWidget*>(control);
    QVERIFY(target);
    // A control on a hidden page cannot take the focus yet, so the page that contains the target
    // is brought up before setFocus.
    for (int page = 0; page < 3; ++page) {
      if (form_->formulaPages()[static_cast<std::size_t>(page)].sheet->isAncestorOf(target)) ShowPage(page);
    }
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // A unit box is edited through its inner line edit, while the focus stays on the box itself.
    // The keys therefore go to the focused widget, but the text is set and read in the line edit.
    auto* box = qobject_cast<QComboBox*>(target);
    QLineEdit* field = box ? box->lineEdit() : qobject_cast<QLineEdit*>(target);
    field->setText(QStringLiteral("12"));
    // The cursor stands behind 12 with nothing selected, so letters that get through are appended
    // and leave 12mbpe. With a selection the first letter would replace the 12.
    field->end(false);
    // As the keyboard delivers them: to the focused widget, each key with its letter as text.
    for (const char letter : {'m', 'b', 'p', 'e'}) {
      const QString text = QString(QLatin1Char(letter));
      // Qt numbers its letter keys consecutively from Key_A, so 'm', twelve places after 'a',
      // becomes Key_M.
      const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter - 'a'));
      // The letter is passed explicitly as the event's text, so the field is offered something to
      // insert even when Alt or Meta is held. Without it a row expecting no typing could pass for
      // want of text.
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key,
                          modifiers & Qt::ShiftModifier ? text.toUpper() : text, Qt::KeyboardModifiers(modifiers));
    }
    QCOMPARE(field->text(), types ? QStringLiteral("12mbpe") : QStringLiteral("12"));
    // The blocked letters must also leave the entry usable: Return still computes from the
    // untouched 12 and gives 120000. Only the Edit1 rows check this, since Edit2 is that page's
    // result.
    if (control == QStringLiteral("Edit1") && !types) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QCOMPARE(form_->controls().Edit2->text(), QStringLiteral("120000"));
    }
  }

  // The expected results follow from the values the form opens with, as no row types anything; the
  // 10 in Edit1, for instance, gives 100000. The two leading spaces in the Edit8 results are part
  // of the compared text.
  void enterRunsThePageOfTheFocusedControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Edit1 Return") << "Edit1" << int(Qt::Key_Return) << "Edit2"
                                  << "100000";
    // Edit2 is itself the result field of its page; Enter pressed there runs the page as well.
    QTest::newRow("Edit2 keypad Enter") << "Edit2" << int(Qt::Key_Enter) << "Edit2"
                                        << "100000";
    QTest::newRow("Edit3") << "Edit3" << int(Qt::Key_Return) << "Edit5"
                           << "10,55";
    QTest::newRow("Edit4 keypad") << "Edit4" << int(Qt::Key_Enter) << "Edit5"
                                  << "10,55";
    QTest::newRow("ComboBox1") << "ComboBox1" << int(Qt::Key_Return) << "Edit5"
                               << "10,55";
    QTest::newRow("ComboBox2") << "ComboBox2" << int(Qt::Key_Enter) << "Edit5"
                               << "10,55";
    QTest::newRow("Edit6") << "Edit6" << int(Qt::Key_Return) << "Edit8"
                           << "  291375";
    QTest::newRow("Edit7") << "Edit7" << int(Qt::Key_Return) << "Edit8"
                           << "  291375";
    QTest::newRow("ComboBox3") << "ComboBox3" << int(Qt::Key_Return) << "Edit8"
                               << "  291375";
    QTest::newRow("ComboBox4") << "ComboBox4" << int(Qt::Key_Enter) << "Edit8"
                               << "  291375";
  }
  void enterRunsThePageOfTheFocusedControl() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, result);
    QFETCH(QString, shown);
    auto* target = form_->findChild<QWidget*>(control);
    const auto& ui = form_->controls();
    // The first page is already shown in a new form, so only targets on the other two need a tab
    // change, and it has to come before setFocus.
    if (ui.TabSheet2->isAncestorOf(target)) ui.PageControl1->setCurrentIndex(1);
    if (ui.TabSheet5->isAncestorOf(target)) ui.PageControl2->setCurrentIndex(1);
    target->setFocus(Qt::TabFocusReason);
    auto* combo = qobject_cast<QComboBox*>(target);
    // A box without a chosen item reports -1, so -2 cannot be mistaken for an index. It is never
    // compared, because the check at the end runs for boxes only.
    const int index_before = combo ? combo->currentIndex() : -2;
    // Qt marks the Enter of the number pad with the keypad modifier, while the main Return key
    // comes without it; the test sends each as a keyboard would.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(form_->findChild<QLineEdit*>(result)->text(), shown);
    if (combo) QCOMPARE(combo->currentIndex(), index_before);  // Enter chose no other unit
  }

  void enterAndSpacePressTheFocusedButton_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Button1 Return") << 0 << int(Qt::Key_Return) << "100000";
    QTest::newRow("Button1 keypad Enter") << 0 << int(Qt::Key_Enter) << "100000";
    QTest::newRow("Button1 Space") << 0 << int(Qt::Key_Space) << "100000";
    QTest::newRow("Button2 Return") << 1 << int(Qt::Key_Return) << "10,55";
    QTest::newRow("Button2 keypad Enter") << 1 << int(Qt::Key_Enter) << "10,55";
    QTest::newRow("Button2 Space") << 1 << int(Qt::Key_Space) << "10,55";
    QTest::newRow("Button3 Return") << 2 << int(Qt::Key_Return) << "  291375";
    QTest::newRow("Button3 keypad Enter") << 2 << int(Qt::Key_Enter) << "  291375";
    QTest::newRow("Button3 Space") << 2 << int(Qt::Key_Space) << "  291375";
  }
  void enterAndSpacePressTheFocusedButton() {
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(QString, shown);
    const TForm1::FormulaPage& formula = form_->formulaPages()[static_cast<std::size_t>(page)];
    ShowPage(page);
    formula.button->setFocus(Qt::TabFocusReason);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(formula.button, Qt::Key(key), modifiers);
    QCOMPARE(formula.controls.result->text(), shown);
    // Pressing the button must not move the focus, so that a keyboard user can press it again
    // without finding it first.
    QCOMPARE(QApplication::focusWidget(), formula.button);
  }

  // A held key sends one press and then repeated ones: the page runs once.
  void aHeldEnterRunsThePageOnce_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::newRow("Edit1 Return") << "Edit1" << 0 << int(Qt::Key_Return);
    QTest::newRow("Edit4 keypad Enter") << "Edit4" << 1 << int(Qt::Key_Enter);
    QTest::newRow("Button1 Return") << "Button1" << 0 << int(Qt::Key_Return);
    QTest::newRow("Button3 keypad Enter") << "Button3" << 2 << int(Qt::Key_Enter);
  }
  void aHeldEnterRunsThePageOnce() {
    QFETCH(QString, control);
    QFETCH(int, page);
    QFETCH(int, key);
    QLineEdit* result = form_->formulaPages()[static_cast<std::size_t>(page)].controls.result;
    ShowPage(page);
    auto* target = form_->findChild<QWidget*>(control);
    target->setFocus(Qt::TabFocusReason);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    // QTest::keyClick cannot mark a key as repeating, so the events are built by hand with the
    // auto-repeat flag as a parameter.
    auto send = [&](QEvent::Type type, bool repeat) {
      QKeyEvent event(type, key, modifiers, QStringLiteral("\r"), repeat);
      QApplication::sendEvent(target, &event);
    };
    send(QEvent::KeyPress, false);
    QVERIFY(!result->text().isEmpty());
    // The first press has filled the result. Emptying it makes a further run visible: if one of
    // the five repeats below computed again, the field would hold text at the end.
    result->clear();
    for (int i = 0; i < 5; ++i) {
      send(QEvent::KeyRelease, true);
      send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    QCOMPARE(result->text(), QString());
  }

  // Outside a message box a held key types as usual: one press and three repeats give four.
  void aHeldDigitRepeatsInAnEntryField() {
    const auto& ui = form_->controls();
    // The value the form opens with has to go first, or the expected text would not consist of the
    // four sevens alone.
    ui.Edit1->clear();
    ui.Edit1->setFocus();
    auto send = [&](QEvent::Type type, bool repeat) {
      QKeyEvent event(type, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), repeat);
      QApplication::sendEvent(ui.Edit1, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
      send(QEvent::KeyRelease, true);
      send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    QCOMPARE(ui.Edit1->text(), QStringLiteral("7777"));
  }

  // An X server repeats a held key as a release and a press with one timestamp, which Qt does not
  // always flag as a repeat: such a press leaves the box open, a later fresh press closes it.
  void anUnflaggedRepeatLeavesTheBoxOpen() {
    const auto& ui = form_->controls();
    ui.Edit1->setText(QStringLiteral("x"));
    bool open_after_repeat = false;
    bool open_after_release = false;
    // The click further down blocks in the message box's own event loop until the box closes. A
    // timer still fires inside that loop, so the keys for the box are sent from its handler, which
    // must be connected and started before the click.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      // The waits below process events, so a timer left running would enter this handler again
      // while it is still working on the box.
      poll.stop();
      QWidget* target = box->focusWidget() ? box->focusWidget() : box;
      auto send = [&](QEvent::Type type, quint64 timestamp) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        event.setTimestamp(timestamp);
        QApplication::sendEvent(target, &event);
      };
      // Release and press share the timestamp 1000, which marks the pair as a repeat although the
      // event carries no repeat flag. The release at 1040 ends the hold, and the press at 2000,
      // 960 ms later, counts as fresh and closes the box.
      send(QEvent::KeyRelease, 1000);
      send(QEvent::KeyPress, 1000);
      QTest::qWait(300);
      open_after_repeat = box->isVisible();
      send(QEvent::KeyRelease, 1040);
      QTest::qWait(300);
      open_after_release = box->isVisible();
      send(QEvent::KeyPress, 2000);
      send(QEvent::KeyRelease, 2060);
    });
    poll.start(10);
    QTest::mouseClick(ui.Button1, Qt::LeftButton);  // returns once the box has closed
    // The timer is stopped only once a visible box was found, so this proves that the key sequence
    // was really played. The two flags start as false and fail the test if the box closed too
    // early.
    QVERIFY(!poll.isActive());
    QVERIFY(open_after_repeat);
    QVERIFY(open_after_release);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void enterOnARejectionBoxDoesNotRunTwice() {
    const auto& ui = form_->controls();
    ui.Edit1->setText(QStringLiteral("x"));
    ui.Edit1->setFocus();
    // The counter and the first answer have to be in place before the key press, because keyClick
    // does not return until the box it opens has been closed.
    const kolibra::test::ShownBoxes boxes;
    ModalBox first;
    AnswerNextBox(first, Dismiss::kEnter);
    QTest::keyClick(ui.Edit1, Qt::Key_Return);
    QVERIFY(first.seen);
    // Answered, should the Enter that closed the first box open another; none may.
    ModalBox second;
    AnswerNextBox(second, Dismiss::kEnter);
    // Anything the closing Enter left in the queue is delivered here, so a second box would have
    // opened before the count is compared.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(boxes.count(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), ui.Edit1);
    // The rejected text is kept and selected, so the next key typed replaces it.
    QCOMPARE(ui.Edit1->selectedText(), QStringLiteral("x"));
  }

  void ctrlTabAndCtrlPageDownSwitchPages() {
    const auto& ui = form_->controls();
    ui.Edit1->setFocus();
    // The receiver is looked up anew for each key, because a page change moves the focus to
    // another control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(ui.PageControl1->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(ui.PageControl1->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(ui.PageControl1->currentIndex(), 1);
    // The same keys have to work from the outer tab bar. The second page is shown at this point,
    // so Ctrl+PageDown goes on to the third, on the other outer tab, and Ctrl+Tab from there
    // returns to the first outer tab.
    ui.PageControl2->tabBar()->setFocus();
    QTest::keyClick(ui.PageControl2->tabBar(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(ui.PageControl2->currentIndex(), 1);
    QTest::keyClick(ui.PageControl2->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(ui.PageControl2->currentIndex(), 0);  // wraps around
  }

  // Reading order across both tab levels, from any control and both ways round; each page opens
  // with its first entry field focused and selected, and nothing is cleared on the way.
  void pageKeysStepThroughAllPagesInReadingOrder_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("start");
    const int ctrl = Qt::ControlModifier;
    const int ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab from Edit1") << int(Qt::Key_Tab) << ctrl << 1 << "Edit1";
    QTest::newRow("Ctrl+Tab from Memo1") << int(Qt::Key_Tab) << ctrl << 1 << "Memo1";
    QTest::newRow("Ctrl+Tab from Button1") << int(Qt::Key_Tab) << ctrl << 1 << "Button1";
    QTest::newRow("Ctrl+Tab from the outer tabs") << int(Qt::Key_Tab) << ctrl << 1 << "PageControl2";
    QTest::newRow("Ctrl+PgDn from Edit2") << int(Qt::Key_PageDown) << ctrl << 1 << "Edit2";
    QTest::newRow("Ctrl+Shift+Tab from Edit1") << int(Qt::Key_Tab) << ctrl_shift << -1 << "Edit1";
    QTest::newRow("Ctrl+Shift+Backtab from Memo1") << int(Qt::Key_Backtab) << ctrl_shift << -1 << "Memo1";
    // Qt matches Ctrl+Shift+Backtab to Ctrl+Shift+Tab; the Backtab form alone needs its own key.
    QTest::newRow("Ctrl+Backtab from Edit1") << int(Qt::Key_Backtab) << ctrl << -1 << "Edit1";
    QTest::newRow("Ctrl+PgUp from the inner tabs") << int(Qt::Key_PageUp) << ctrl << -1 << "PageControl1";
  }
  void pageKeysStepThroughAllPagesInReadingOrder() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    QFETCH(QString, start);
    const auto& ui = form_->controls();
    // Both texts differ from what the form opens with, so a page change that cleared, reset or
    // recomputed a field would show in the comparisons at the end.
    ui.Edit4->setText(QStringLiteral("1500"));
    ui.Edit8->setText(QStringLiteral("kept"));
    QWidget* first = form_->findChild<QWidget*>(start);
    // A tab control named in a row stands for its tab bar, the part that takes the keyboard focus.
    if (auto* tabs = qobject_cast<QTabWidget*>(first)) first = tabs->tabBar();
    first->setFocus(Qt::TabFocusReason);
    const auto& pages = form_->formulaPages();
    int expected = 0;
    // Six steps go round the three pages twice, so the wrap at the end is crossed in either
    // direction.
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      // Adding 3 keeps the remainder from going negative: a step back from page 0 gives (0 - 1 +
      // 3) % 3 = 2, the last page, where C++ would otherwise yield -1.
      expected = (expected + step + 3) % 3;
      const TForm1::FormulaPage& page = pages[static_cast<std::size_t>(expected)];
      QVERIFY2(page.sheet->isVisible(), qPrintable(QStringLiteral("step %1").arg(i + 1)));
      QCOMPARE(QApplication::focusWidget(), page.firstEntry());
      QTRY_COMPARE(page.firstEntry()->selectedText(), page.firstEntry()->text());
    }
    QCOMPARE(ui.Edit4->text(), QStringLiteral("1500"));
    QCOMPARE(ui.Edit8->text(), QStringLiteral("kept"));
  }

  // A click on a tab of any of the three tab controls: the shown page's first entry field has the
  // focus with its text selected, wherever the focus was.
  void clickingATabFocusesThePagesFirstEntry_data() {
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("focused_before");
    QTest::addColumn<QString>("entry");
    QTest::newRow("PageControl1 Flächenbelastung") << "PageControl1" << 1 << "Memo1"
                                                   << "Edit3";
    QTest::newRow("PageControl1 Minimal-ReZahl") << "PageControl1" << 0 << "Button2"
                                                 << "Edit1";
    QTest::newRow("PageControl2 Fundierte Formeln") << "PageControl2" << 1 << "Edit2"
                                                    << "Edit6";
    QTest::newRow("PageControl2 Empirische Formeln") << "PageControl2" << 0 << "Memo3"
                                                     << "Edit1";
    // With a single tab the click changes no index, and QTabWidget sends no change signal. The
    // focus has to move because of the click itself.
    QTest::newRow("PageControl3 its only tab") << "PageControl3" << 0 << "Memo3"
                                               << "Edit6";
    // The field keeps the focus and gets no focus event: the click alone selects its text again.
    QTest::newRow("PageControl1 the tab shown, from its own Edit1") << "PageControl1" << 0 << "Edit1"
                                                                    << "Edit1";
  }
  void clickingATabFocusesThePagesFirstEntry() {
    QFETCH(QString, tabs);
    QFETCH(int, tab);
    QFETCH(QString, focused_before);
    QFETCH(QString, entry);
    const auto& ui = form_->controls();
    auto* before = form_->findChild<QWidget*>(focused_before);
    // The page of the control focused before the click is the one shown.
    if (ui.TabSheet2->isAncestorOf(before)) ShowPage(1);
    // Changing pages can take the focus away, so the page is settled before the earlier control is
    // focused further down.
    if (ui.TabSheet5->isAncestorOf(before)) ShowPage(2);
    if (ui.TabSheet1->isAncestorOf(before)) ShowPage(0);
    ui.Edit1->setText(QStringLiteral("11,7"));
    ui.Edit2->setText(QStringLiteral("117000"));
    before->setFocus(Qt::TabFocusReason);
    // Focus gained by Tab selects a field's whole text. The End key drops that selection; without
    // it the row that starts and ends in Edit1 would pass even if the click did nothing.
    if (qobject_cast<QLineEdit*>(before)) QTest::keyClick(before, Qt::Key_End);  // nothing selected
    QTabBar* bar = form_->findChild<QTabWidget*>(tabs)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    auto* field = form_->findChild<QLineEdit*>(entry);
    QVERIFY(field->isVisible());
    QCOMPARE(QApplication::focusWidget(), field);
    QTRY_COMPARE(field->selectedText(), field->text());
    QCOMPARE(ui.Edit1->text(), QStringLiteral("11,7"));
    QCOMPARE(ui.Edit2->text(), QStringLiteral("117000"));
  }

  // When a page is shown again, Qt may hand the focus back to the control that last had it there.
  // Here that is Edit2, by then on a hidden inner page, so typed keys would go to a field nobody
  // sees. The focus has to land on Edit3, the first entry of the page really shown.
  void theFocusNeverStaysOnAPageNoLongerShown() {
    const auto& ui = form_->controls();
    ui.Edit2->setFocus(Qt::TabFocusReason);
    ui.PageControl2->setCurrentIndex(1);
    // While its outer page is hidden, the inner tab control turns to its other page: the outer
    // page still remembers Edit2 as its last focused control.
    ui.PageControl1->setCurrentIndex(1);
    ui.ComboBox3->setFocus(Qt::TabFocusReason);
    // Back from "Re-Zahl berechnen" to the page the inner tab control turned to meanwhile.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(ui.PageControl2->currentIndex(), 0);
    QCOMPARE(ui.PageControl1->currentIndex(), 1);
    QVERIFY(QApplication::focusWidget()->isVisible());
    QCOMPARE(QApplication::focusWidget(), ui.Edit3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget()->isVisible());
  }

  // The row's name is itself the object name of the control under test. An empty label means that
  // no label is tied to the control, and the label checks are skipped.
  void everyInputHasAGermanNameADescriptionAndItsLabel_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("Edit1") << "Label1";
    QTest::newRow("Edit2") << "Label2";
    QTest::newRow("Edit3") << "Label5";
    QTest::newRow("Edit4") << "Label6";
    QTest::newRow("Edit5") << "Label7";
    QTest::newRow("Edit6") << "Label9";
    QTest::newRow("Edit7") << "Label10";
    QTest::newRow("Edit8") << "Label11";
    QTest::newRow("Memo1") << "Label3";
    QTest::newRow("Memo2") << "Label4";
    QTest::newRow("Memo3") << "Label8";
    QTest::newRow("ComboBox1") << "";
    QTest::newRow("ComboBox2") << "";
    QTest::newRow("ComboBox3") << "";
    QTest::newRow("ComboBox4") << "";
    QTest::newRow("Button1") << "";
    QTest::newRow("Button2") << "";
    QTest::newRow("Button3") << "";
  }
  void everyInputHasAGermanNameADescriptionAndItsLabel() {
    QFETCH(QString, label);
    auto* control = form_->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
    QVERIFY(access);
    // Every control has a name of its own, the unit boxes too (their chosen unit is their value).
    QVERIFY(!access->text(QAccessible::Name).isEmpty());
    // Qt can derive the name it reports from a label or a button's text, so the check above could
    // pass without one. This one demands a name set on the widget itself.
    QVERIFY(!control->accessibleName().isEmpty());
    QVERIFY(!access->text(QAccessible::Description).isEmpty());
    if (qobject_cast<QComboBox*>(control)) {
      QVERIFY(access->text(QAccessible::Description).startsWith(QStringLiteral("Auswahl der Einheit")));
    }
    const QString name = control->objectName();
    const bool result = name == "Edit2" || name == "Edit5" || name == "Edit8";
    // Comparing for equality works both ways: the three result fields must announce themselves as
    // results, and no other control may.
    QCOMPARE(access->text(QAccessible::Description).startsWith(QStringLiteral("Ergebnis")), result);
    if (!label.isEmpty()) {
      auto* describing = form_->findChild<QLabel*>(label);
      QCOMPARE(describing->buddy(), control);
      bool labelled = false;
      // The buddy set in the form is only half of it; a screen reader sees the relation reported
      // by the accessibility interface, so the same label is looked for there.
      for (const auto& relation : access->relations(QAccessible::Label)) {
        labelled = labelled || relation.first->object() == describing;
      }
      QVERIFY2(labelled, qPrintable(label + " does not label " + name));
    }
  }

  void namesSayWhatTheFieldHolds() {
    const auto& ui = form_->controls();
    QCOMPARE(QAccessible::queryAccessibleInterface(ui.Edit1)->text(QAccessible::Name),
             QStringLiteral("Profildicke in Prozent"));
    // An entry field and a result field share this name on different pages; the description, which
    // starts with "Ergebnis" only for the result, tells them apart.
    QCOMPARE(QAccessible::queryAccessibleInterface(ui.Edit5)->text(QAccessible::Name),
             QStringLiteral("Profildicke in Prozent"));
    QCOMPARE(QAccessible::queryAccessibleInterface(ui.Edit8)->text(QAccessible::Name), QStringLiteral("Re-Zahl"));
    QCOMPARE(QAccessible::queryAccessibleInterface(ui.ComboBox4)->text(QAccessible::Description),
             QStringLiteral("Auswahl der Einheit für die Profiltiefe"));
  }

  // Labels and buttons hold their whole text at the given font, on every page; tabs too.
  void noTextIsClippedAtAnyScale() {
    const auto& ui = form_->controls();
    for (int outer = 0; outer < 2; ++outer) {
      ui.PageControl2->setCurrentIndex(outer);
      // The first outer tab holds two inner pages and the second only one, so three pages are
      // measured in all, each while it is shown.
      for (int inner = 0; inner < (outer == 0 ? 2 : 1); ++inner) {
        (outer == 0 ? ui.PageControl1 : ui.PageControl3)->setCurrentIndex(inner);
        QWidget* page = outer == 0 ? ui.PageControl1->currentWidget() : ui.TabSheet5;
        // Text is clipped where its pixels leave the area it is drawn in: the ink, not the sum of
        // advances, which ends in the last glyph's side bearing (and which a rasteriser that
        // rounds each advance to whole pixels, as Windows' hinted fonts do, makes a few pixels
        // longer without changing what is seen). A button's size hint adds margins beyond its
        // text area and says nothing about clipping.
        auto clipped = [](const QFont& font, const QString& text, int width) -> QString {
          const QRect ink = QFontMetrics(font).boundingRect(text);
          // QRect::right() is the last pixel inside the rectangle, hence the strict comparison: in
          // a width of 100, ink ending at pixel 99 fits and ink ending at 100 is cut off.
          if (ink.left() >= 0 && ink.right() < width) return {};
          return QStringLiteral("ink from %1 to %2 px in %3").arg(ink.left()).arg(ink.right()).arg(width);
        };
        for (QLabel* label : page->findChildren<QLabel*>()) {
          const QString why = clipped(label->font(), label->text(), label->contentsRect().width());
          QVERIFY2(why.isEmpty(), qPrintable(label->objectName() + QStringLiteral(": ") + why));
          QVERIFY2(QFontMetrics(label->font()).height() <= label->height(), qPrintable(label->objectName()));
        }
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
          QStyleOptionButton option;
          option.initFrom(button);
          option.text = button->text();
          // The style knows how much of the button its frame and padding take up, so the text is
          // measured against the contents area and not against the whole button.
          const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
          const QString why = clipped(button->font(), button->text(), contents.width());
          QVERIFY2(why.isEmpty(), qPrintable(button->objectName() + QStringLiteral(": ") + why));
          QVERIFY2(QFontMetrics(button->font()).height() <= contents.height(), qPrintable(button->objectName()));
        }
        for (QComboBox* box : page->findChildren<QComboBox*>()) {
          const QFontMetrics metrics(box->font());
          // Every unit in the list is measured, not just the chosen one, as any of them can end up
          // in the text field. The box's arrow takes part of its width, so the line edit's width
          // is the limit.
          for (int i = 0; i < box->count(); ++i) {
            QVERIFY2(metrics.horizontalAdvance(box->itemText(i)) <= box->lineEdit()->width(),
                     qPrintable(box->itemText(i)));
          }
        }
        // Siblings on a page never overlap.
        const auto children = page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* a : children) {
          for (QWidget* b : children) {
            // Only widgets with an object name are compared; a widget is also skipped against
            // itself, since it would always intersect.
            if (a != b && !a->objectName().isEmpty() && !b->objectName().isEmpty()) {
              QVERIFY2(!a->geometry().intersects(b->geometry()), qPrintable(a->objectName() + " / " + b->objectName()));
            }
          }
        }
      }
    }
    for (QTabWidget* tabs : std::initializer_list<QTabWidget*>{ui.PageControl1, ui.PageControl2, ui.PageControl3}) {
      const QFontMetrics metrics(tabs->tabBar()->font());
      for (int i = 0; i < tabs->count(); ++i) {
        // The tab must be wider than its text, not merely as wide, so some room is left around the
        // words.
        QVERIFY(metrics.horizontalAdvance(tabs->tabText(i)) < tabs->tabBar()->tabRect(i).width());
      }
    }
    // Run with QT_SCALE_FACTOR=2 as well: the window is twice its logical size in pixels.
    const qreal ratio = form_->windowHandle()->devicePixelRatio();
    // The logical size has to stay 987 by 691 at every scale; at a ratio of 2 both sides become
    // 1974 by 1382 pixels.
    QCOMPARE(form_->size() * ratio, QSize(987, 691) * ratio);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2")) QCOMPARE(ratio, 2.0);
  }

 private:
  // Shows the formula page by its tab controls, as a click on its tabs would.
  void ShowPage(int page) {
    const auto& ui = form_->controls();
    // Pages 0 and 1 are the inner tabs of the first outer tab, and page 2 is the second outer tab.
    // For page 2 the inner control stays where it was, so a later return to the first outer tab
    // finds it unchanged. Callers set the focus after this call, not before.
    if (page < 2) ui.PageControl1->setCurrentIndex(page);
    ui.PageControl2->setCurrentIndex(page < 2 ? 0 : 1);
  }

  // Owns the window from init to cleanup. The control pointers the tests fetch belong to it and
  // must not be kept beyond one test row.
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
