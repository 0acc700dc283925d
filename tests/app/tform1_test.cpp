// The real main window: its controls, fonts, frame, opening page, page switching and tab order.
#include "app/tform1.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/version.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

namespace {

// The tab control that shows `page`, and the page's index in it.
QTabWidget* TabControlOf(QWidget* page) {
  // The search starts at the parent, so PageControl1 yields PageControl2 around it, not itself. It
  // must climb step by step because QTabWidget keeps its pages in an inner stacked widget: the
  // direct parent of a page is not the tab control.
  for (QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs;
  }
  // Reached by a widget outside any tab control, such as PageControl2. Both callers test for null
  // before they use the result.
  return nullptr;
}

// What counts as the caption depends on the class: the text of a label, button or field, the
// current text of a combo box, the tab text of a page. Tab controls and memos have none and give
// an empty string, which is what their layout rows expect.
QString CaptionOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* tabs = TabControlOf(widget); tabs && widget->parentWidget() && !qobject_cast<QTabWidget*>(widget)) {
    // A control inside a page, such as Memo1, also finds a tab control above it, but indexOf gives
    // -1 because it is not a page itself.
    const int index = tabs->indexOf(widget);
    if (index >= 0) return tabs->tabText(index);
  }
  return {};
}

// The widget that holds `widget` in the control tree: pages are held by their tab control.
QString OwnerOf(QWidget* widget) {
  QWidget* parent = widget->parentWidget();
  // The index tells pages from their contents: TabSheet1 has one in PageControl1 and is owned by
  // it, while Edit1 has none and falls through to its parent, TabSheet1.
  if (auto* tabs = TabControlOf(widget); tabs && tabs->indexOf(widget) >= 0) return tabs->objectName();
  return parent ? parent->objectName() : QString();
}

// Every named control of the layout: its class, the control that holds it, where it sits (none:
// where its tab control puts it) and its caption.
struct LayoutRow {
  // Serves both as the object name to look up and as the tag of the test row, so it has to be
  // unique in the table.
  const char* name;
  // Compared with the class name from the meta-object, so it needs the namespace and must be the
  // exact class; a subclass would not match.
  const char* kind;
  const char* owner;
  // Relative to the parent widget, not to the window.
  QRect geometry;
  const char* caption;
};
// The captions of entry fields and combo boxes are their contents in a newly built window, so a
// changed default value has to be changed here too.
const LayoutRow kLayout[] = {
    {"PageControl2", "QTabWidget", "TForm1", {8, 8, 968, 672}, ""},
    {"TabSheet3", "kolibra::app::TabSheet", "PageControl2", {}, "Empirische Formeln"},
    {"PageControl1", "QTabWidget", "TabSheet3", {8, 8, 938, 624}, ""},
    {"TabSheet1", "kolibra::app::TabSheet", "PageControl1", {}, "Minimal-ReZahl"},
    {"TabSheet2", "kolibra::app::TabSheet", "PageControl1", {}, "Flächenbelastung und Profildicke"},
    {"TabSheet4", "kolibra::app::TabSheet", "PageControl2", {}, "Fundierte Formeln"},
    {"PageControl3", "QTabWidget", "TabSheet4", {8, 8, 938, 624}, ""},
    {"TabSheet5", "kolibra::app::TabSheet", "PageControl3", {}, "Re-Zahl berechnen"},
    {"Label3", "QLabel", "TabSheet1", {8, 13, 67, 15}, "Bemerkung "},
    {"Memo1", "QPlainTextEdit", "TabSheet1", {8, 32, 912, 226}, ""},
    {"Edit1", "QLineEdit", "TabSheet1", {8, 264, 80, 23}, "10"},
    {"Label1", "QLabel", "TabSheet1", {96, 264, 90, 15}, "Profildicke in [%]"},
    {"Button1", "QPushButton", "TabSheet1", {8, 293, 112, 25}, "Min_Re berechnen"},
    {"Edit2", "QLineEdit", "TabSheet1", {8, 327, 80, 23}, ""},
    {"Label2",
     "QLabel",
     "TabSheet1",
     {96, 327, 366, 15},
     "Minmal ReZahl , ganz grob als ersten Hinweis zur Verwendbarkeit !"},
    {"Label4", "QLabel", "TabSheet2", {8, 13, 67, 15}, "Bemerkung "},
    {"Memo2", "QPlainTextEdit", "TabSheet2", {8, 40, 912, 226}, ""},
    {"ComboBox1", "QComboBox", "TabSheet2", {96, 289, 176, 23}, "[dm^2] ; Quadrat-Dezimeter"},
    {"Edit3", "QLineEdit", "TabSheet2", {8, 289, 80, 23}, "55"},
    {"Label5",
     "QLabel",
     "TabSheet2",
     {280, 288, 330, 15},
     "Flächeninhalt (Auftriebserzeugende Fläche in der Draufsicht)"},
    {"Edit4", "QLineEdit", "TabSheet2", {8, 318, 80, 23}, "2000"},
    {"ComboBox2", "QComboBox", "TabSheet2", {96, 320, 176, 23}, "[g] ; Gramm"},
    {"Label6", "QLabel", "TabSheet2", {280, 320, 82, 15}, "Modell-Masse "},
    {"Button2", "QPushButton", "TabSheet2", {8, 350, 160, 25}, "Profildicke [%] berechnen"},
    {"Edit5", "QLineEdit", "TabSheet2", {7, 382, 80, 23}, ""},
    {"Label7", "QLabel", "TabSheet2", {96, 382, 77, 15}, "Profildicke [%]"},
    {"Label8", "QLabel", "TabSheet5", {8, 13, 67, 15}, "Bemerkung "},
    {"Memo3", "QPlainTextEdit", "TabSheet5", {8, 40, 912, 226}, ""},
    {"Edit6", "QLineEdit", "TabSheet5", {8, 289, 80, 23}, "300"},
    {"Edit7", "QLineEdit", "TabSheet5", {8, 318, 80, 23}, "50"},
    {"ComboBox3", "QComboBox", "TabSheet5", {96, 320, 192, 23}, "[km/h] ; Kilometer pro Stunde"},
    {"ComboBox4", "QComboBox", "TabSheet5", {96, 289, 192, 23}, "[mm] ; Millimeter"},
    {"Label9", "QLabel", "TabSheet5", {296, 288, 51, 15}, "Profiltiefe"},
    {"Label10", "QLabel", "TabSheet5", {296, 320, 90, 15}, "Geschwindigkeit"},
    {"Button3", "QPushButton", "TabSheet5", {8, 350, 160, 25}, "Re-Zahl berechnen"},
    {"Edit8", "QLineEdit", "TabSheet5", {7, 382, 80, 23}, ""},
    {"Label11", "QLabel", "TabSheet5", {96, 382, 44, 15}, "Re-Zahl"},
};

}  // namespace

// Qt Test calls init and cleanup around each test function and around each of its data rows. A
// test may therefore rename controls, edit items or type text without affecting the next one. The
// window is not shown by init; tests that depend on visibility, focus or page sizes show it
// themselves.
class TForm1Test : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  // Runs even when a check has failed, since a failing QVERIFY or QCOMPARE only returns from the
  // test function.
  void cleanup() { kolibra::test::CloseForm(form_); }

  void hasEveryControlWhereTheLayoutPutsIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    for (const LayoutRow& row : kLayout) {
      // The tag is the control's name, which the test reads back to find the control. Captions are
      // decoded as UTF-8 because of the umlauts.
      QTest::newRow(row.name) << row.kind << row.owner << row.geometry << QString::fromUtf8(row.caption);
    }
  }
  void hasEveryControlWhereTheLayoutPutsIt() {
    QFETCH(QString, kind);
    QFETCH(QString, owner);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    // findChild searches the whole tree and returns one match, so a second control of the same
    // name would go unnoticed here; holdsTheNamedControlsOfTheLayout catches that.
    auto* control = form_->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(OwnerOf(control), owner);
    // A row with {} holds a default QRect, which is not valid, so the geometry of pages is
    // skipped.
    if (geometry.isValid()) QCOMPARE(control->geometry(), geometry);
    QCOMPARE(CaptionOf(control), caption);
  }

  // The window holds each control of the layout once, and no other control named like one.
  void holdsTheNamedControlsOfTheLayout() {
    QStringList expected;
    for (const LayoutRow& row : kLayout) expected << QString::fromLatin1(row.name);
    // Anchored at both ends, so unnamed helper widgets and those that Qt names itself are left
    // out.
    static const QRegularExpression kControlName(
        QStringLiteral("^(Button|ComboBox|Edit|Label|Memo|PageControl|TabSheet)[0-9]+$"));
    QStringList named;
    for (const QWidget* widget : form_->findChildren<QWidget*>()) {
      if (kControlName.match(widget->objectName()).hasMatch()) named << widget->objectName();
    }
    // findChildren follows the widget tree and the table its own order, so both lists are sorted.
    // They stay lists, not sets, so that a duplicate name makes them differ.
    expected.sort();
    named.sort();
    QCOMPARE(named, expected);
  }

  // The window is built from the page table; a layout that drifts from it is found by name.
  void layoutAgreesWithThePageTable() {
    const auto& ui = form_->controls();
    QCOMPARE(kolibra::pages::LayoutMismatches(*form_), QStringList());
    for (std::size_t i = 0; i < kolibra::pages::kPages.size(); ++i) {
      // Compares addresses, not contents: each built page has to refer to the table's own row, at
      // the same index.
      QCOMPARE(form_->formulaPages()[i].controls.row, &kolibra::pages::kPages[i]);
    }
    // Two items swapped, an item added, a control renamed.
    const QString mm = ui.ComboBox4->itemText(0);
    // The old first item was saved above because this line overwrites it.
    ui.ComboBox4->setItemText(0, ui.ComboBox4->itemText(1));
    ui.ComboBox4->setItemText(1, mm);
    ui.ComboBox2->addItem(QStringLiteral("[t] ; Tonne"));
    // The pointer in ui stays valid after the renaming; only the lookup by name is affected. This
    // one change gives a single message, about the missing Edit7, and none about Edit9.
    ui.Edit7->setObjectName(QStringLiteral("Edit9"));
    const QStringList mismatches = kolibra::pages::LayoutMismatches(*form_);
    QCOMPARE(mismatches.size(), 3);
    // The messages do not come in the order of the changes above: ComboBox2 is first, then Edit7,
    // then ComboBox4. Only the start of the combo box messages is fixed here.
    QVERIFY2(mismatches[0].startsWith(QLatin1String("ComboBox2 holds")), qPrintable(mismatches[0]));
    QCOMPARE(mismatches[1], QStringLiteral("no entry field Edit7"));
    QVERIFY2(mismatches[2].startsWith(QLatin1String("ComboBox4 holds \"[m] ; Meter\", \"[mm] ; Millimeter\"")),
             qPrintable(mismatches[2]));
  }

  void pagesHaveTheirClientSize() {
    const auto& ui = form_->controls();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // PageControl2 is 968 x 672, so its tab bar and borders take 8 pixels of the width and 29 of
    // the height. For PageControl1, 938 x 624 less 930 x 596 leaves 8 and 28.
    QCOMPARE(ui.TabSheet3->size(), QSize(960, 643));
    QCOMPARE(ui.TabSheet1->size(), QSize(930, 596));
    // A stacked layout sizes only its current page, so each page is brought to the front before it
    // is measured.
    ui.PageControl1->setCurrentIndex(1);
    QCOMPARE(ui.TabSheet2->size(), QSize(930, 596));
    ui.PageControl2->setCurrentIndex(1);
    QCOMPARE(ui.TabSheet4->size(), QSize(960, 643));
    QCOMPARE(ui.TabSheet5->size(), QSize(930, 596));
  }

  void windowIsAFixedDialogFrame() {
    // The blank at the end belongs to the prefix, and the title has to go on after it, as the
    // length check below demands.
    const QString versioned = QStringLiteral("Kolibra , V") + QLatin1String(kolibra::app::kVersion) + u' ';
    QVERIFY(form_->windowTitle().startsWith(versioned));
    QVERIFY(form_->windowTitle().size() > versioned.size());
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form_->minimumSize(), QSize(987, 691));
    QCOMPARE(form_->maximumSize(), QSize(987, 691));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    // This hint turns off the platform's default title bar buttons, so that just the ones asked
    // for appear.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!form_->windowIcon().isNull());
    // The parentheses around the list keep its commas from splitting the macro's arguments.
    QCOMPARE(form_->windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Kolibra"));
  }

  void fontsFollowTheLayout() {
    const auto& ui = form_->controls();
    // pixelSize gives -1 for a font set in points, so these checks also hold the fonts to pixel
    // sizes.
    QCOMPARE(form_->font().pixelSize(), 13);
    QVERIFY(!form_->font().bold());
    QCOMPARE(ui.PageControl2->font().pixelSize(), 13);
    QVERIFY(ui.PageControl2->font().bold());
    for (QWidget* tabs : {static_cast<QWidget*>(ui.PageControl1), static_cast<QWidget*>(ui.PageControl3)}) {
      QCOMPARE(tabs->font().pixelSize(), 12);
      QVERIFY(!tabs->font().bold());
    }
    // Page contents take their tab control's font, rendered by the free substitute.
    QCOMPARE(ui.Edit1->font().pixelSize(), 12);
    QCOMPARE(ui.Label11->font().pixelSize(), 12);
    // QFontInfo reports the font that was matched, whereas QFont would only repeat the one
    // requested.
    QCOMPARE(QFontInfo(ui.Label1->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(ui.Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    // A context menu is a window of its own and takes the main window's font, not the field's.
    std::unique_ptr<QMenu> menu(ui.Edit1->createStandardContextMenu());
    // The menu is never shown, so it has to be polished by hand before its font is read.
    menu->ensurePolished();
    QCOMPARE(menu->font().pixelSize(), 13);
  }

  void opensOnTheFirstPageOfBothLevels() {
    const auto& ui = form_->controls();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(ui.PageControl2->currentWidget(), ui.TabSheet3);
    QCOMPARE(ui.PageControl1->currentWidget(), ui.TabSheet1);
    // The inner tab control has a current page even while the outer page around it is hidden.
    // Being current is thus not being visible, and both are checked.
    QCOMPARE(ui.PageControl3->currentWidget(), ui.TabSheet5);
    QVERIFY(ui.TabSheet1->isVisible());
    QVERIFY(!ui.TabSheet2->isVisible());
    QVERIFY(!ui.TabSheet4->isVisible());
    QCOMPARE(ui.PageControl2->tabText(0), QStringLiteral("Empirische Formeln"));
    QCOMPARE(ui.PageControl2->tabText(1), QStringLiteral("Fundierte Formeln"));
    QCOMPARE(ui.PageControl1->tabText(1), QStringLiteral("Flächenbelastung und Profildicke"));
  }

  void switchingPagesKeepsEveryField() {
    const auto& ui = form_->controls();
    form_->show();
    // The decimal comma is accepted on input: 11,7 * 10000 gives the 117000 expected in Edit2
    // below.
    ui.Edit1->setText(QStringLiteral("11,7"));
    ui.Button1->click();
    ui.PageControl1->setCurrentIndex(1);
    ui.Edit3->setText(QStringLiteral("0,55"));
    ui.ComboBox1->setCurrentIndex(2);
    // Text that is not in the list, to show that typed text survives as well as a chosen index.
    ui.ComboBox2->setEditText(QStringLiteral("getippt"));
    ui.Button2->click();
    ui.PageControl2->setCurrentIndex(1);
    ui.Edit6->setText(QStringLiteral("200"));
    ui.ComboBox3->setCurrentIndex(0);
    ui.Button3->click();
    // Both results are kept before the pages are switched. The thickness is compared only with
    // itself; its value is not tested here.
    const QString re = ui.Edit8->text();
    const QString thickness = ui.Edit5->text();
    // Each round shows both inner pages of the first outer page and then returns to the second, so
    // every formula page is hidden and shown again.
    for (int round = 0; round < 2; ++round) {
      ui.PageControl2->setCurrentIndex(0);
      ui.PageControl1->setCurrentIndex(0);
      ui.PageControl1->setCurrentIndex(1);
      ui.PageControl2->setCurrentIndex(1);
    }
    QCOMPARE(ui.Edit1->text(), QStringLiteral("11,7"));
    QCOMPARE(ui.Edit2->text(), QStringLiteral("117000"));
    QCOMPARE(ui.Edit3->text(), QStringLiteral("0,55"));
    QCOMPARE(ui.ComboBox1->currentIndex(), 2);
    QCOMPARE(ui.ComboBox2->currentText(), QStringLiteral("getippt"));
    QCOMPARE(ui.Edit5->text(), thickness);
    QCOMPARE(ui.Edit6->text(), QStringLiteral("200"));
    QCOMPARE(ui.ComboBox3->currentIndex(), 0);
    QCOMPARE(ui.Edit8->text(), re);
    // The two leading blanks are part of the result text, and the comparison includes them.
    QCOMPARE(re, QStringLiteral("  699300"));  // 0.2 m at 50 m/s
  }

  void memoTextsAreReadOnlyAndWrapped() {
    for (const char* name : {"Memo1", "Memo2", "Memo3"}) {
      auto* memo = form_->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
      QVERIFY(memo->isReadOnly());
      // The vertical bar stays even if the text is short. A horizontal one is not needed, because
      // lines wrap at the width of the widget.
      QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      // Read-only text can still be selected, and so copied, with mouse or keyboard.
      QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
      QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    }
    const QStringList memo1 = form_->controls().Memo1->toPlainText().split(QLatin1Char('\n'));
    // Counts the line breaks in the text itself; wrapping on the screen adds none.
    QCOMPARE(memo1.size(), 16);
    QCOMPARE(memo1[1],
             QStringLiteral(
                 "Habe also Profile geladen und dann immer eine Alfa-Sequenz von 0-20° in 0.5°-Schritten gerechnet."));
    // Blanks at the ends of lines, and on otherwise empty ones, are compared too, so an editor
    // that trims them breaks the test.
    QCOMPARE(memo1[5], QStringLiteral(" "));
    QCOMPARE(memo1[8], QStringLiteral("Min_Re_WY = Profildicke[%] * 10000  "));
    QCOMPARE(memo1[12], QStringLiteral("Beim Clarky käme dann Min_Re_WY = 117.000 "));
    QCOMPARE(memo1[13], QStringLiteral("und beim "));
    QCOMPARE(memo1[15], QStringLiteral("raus."));
  }

  void resultFieldOfTheFirstPageIsReadOnly() {
    const auto& ui = form_->controls();
    QVERIFY(ui.Edit2->isReadOnly());
    // Read-only does not take the field out of the tab order: it is the last stop of its page in
    // tabWalksEachPageInItsOrder.
    QVERIFY(ui.Edit2->focusPolicy() & Qt::TabFocus);
    QVERIFY(!ui.Edit5->isReadOnly());
    QVERIFY(!ui.Edit8->isReadOnly());
    for (QLineEdit* entry : {ui.Edit1, ui.Edit3, ui.Edit4, ui.Edit6, ui.Edit7}) QVERIFY(!entry->isReadOnly());
  }

  void tabWalksEachPageInItsOrder_data() {
    // Index of the page in PageControl2. The inner index applies to PageControl1 when this is 0
    // and to PageControl3 when it is 1.
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("Minimal-ReZahl") << 0 << 0 << QStringList{"Memo1", "Edit1", "Button1", "Edit2"};
    // The order is not that of the positions: ComboBox1 comes before Edit3, which stands to its
    // left. Likewise ComboBox3 precedes ComboBox4, which stands above it, on the last page.
    QTest::newRow("Flächenbelastung") << 0 << 1 << QStringList{"Memo2",     "ComboBox1", "Edit3", "Edit4",
                                                               "ComboBox2", "Button2",   "Edit5"};
    QTest::newRow("Re-Zahl") << 1 << 0
                             << QStringList{"Memo3", "Edit6", "Edit7", "ComboBox3", "ComboBox4", "Button3", "Edit8"};
  }
  void tabWalksEachPageInItsOrder() {
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(QStringList, order);
    const auto& ui = form_->controls();
    form_->show();
    form_->activateWindow();
    // Without an active window QApplication has no focus widget, and the walk could not be
    // followed.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    ui.PageControl2->setCurrentIndex(outer);
    (outer == 0 ? ui.PageControl1 : ui.PageControl3)->setCurrentIndex(inner);
    auto* first = form_->findChild<QWidget*>(order.first());
    first->setFocus(Qt::OtherFocusReason);
    QStringList walked;
    // Records the focus first and then presses Tab, so the last round leaves the page. Four
    // controls take four key presses, the fourth of which leads to the place checked after the
    // loop.
    for (int i = 0; i < order.size(); ++i) {
      QWidget* focus = QApplication::focusWidget();
      // An editable combo box's line edit holds the focus on behalf of its box.
      while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
      walked << (focus ? focus->objectName() : QStringLiteral("(none)"));
      // The key goes to the widget that really has the focus, which may be the inner line edit of
      // a combo box, not to the named one recorded above.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(walked, order);
    // After the last control of the page, Tab goes back to the outer tab control.
    QWidget* wrapped = QApplication::focusWidget();
    // QTabWidget passes its focus on to its tab bar, so either of them counts as the outer tab
    // control.
    QVERIFY(wrapped == ui.PageControl2 || wrapped == ui.PageControl2->tabBar());
  }

  void aFocusedEntryFieldSelectsItsWholeText() {
    const auto& ui = form_->controls();
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    ui.Memo1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ui.Memo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.Edit1);
    // Retries while the event loop runs, so the selection may also be made after the focus event
    // has been handled.
    QTRY_COMPARE(ui.Edit1->selectedText(), QStringLiteral("10"));
    ui.Edit2->setText(QStringLiteral("117000"));
    // QLineEdit selects its text by itself when it is reached by Tab, but not for this reason. The
    // check therefore shows that the selection does not depend on how the field got the focus.
    ui.Edit2->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(ui.Edit2->selectedText(), QStringLiteral("117000"));
  }

 private:
  // A member rather than a local of each test, so that cleanup can still close the window after a
  // test has returned early.
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(TForm1Test)
#include "tform1_test.moc"
