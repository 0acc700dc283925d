// What the window gives a screen reader, read through Qt's own accessible interfaces on whatever
// platform the test runs on (also the windows platform, where UI Automation reads the same): the
// window's role, the pages' and unit boxes' names and the text interface of the fields. The
// announcements of the results reach no handler without a screen reader's platform bridge: the
// AT-SPI client (screen_reader_client.py) and the test with Orca hear them.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "app/tform1.h"
#include "pages/entry_field.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

namespace {

QAccessibleInterface* Access(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Every interface under `root` that says it is focused, hidden pages and closed lists included,
// by role and name. An editable combo box's text part counts with its box: Qt 6.4 calls it
// focused with the box.
QStringList Focused(QAccessibleInterface* root) {
  QStringList found;
  const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    const QAccessibleInterface* parent = node->parent();
    const bool part_of_box = node->role() == QAccessible::EditableText && parent &&
                             parent->role() == QAccessible::ComboBox && parent->state().focused;
    if (node->state().focused && !part_of_box)
      found << QStringLiteral("%1 %2").arg(int(node->role())).arg(node->text(QAccessible::Name));
    for (int i = 0; i < node->childCount(); ++i) {
      if (QAccessibleInterface* child = node->child(i)) walk(child);
    }
  };
  walk(root);
  return found;
}

QString Described(QObject* object) {
  QAccessibleInterface* access = Access(object);
  return QStringLiteral("%1 %2").arg(int(access->role())).arg(access->text(QAccessible::Name));
}

}  // namespace

class AccessibleTreeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    kolibra::test::UseLocale("de_DE.UTF-8");
    form_ = kolibra::test::ShowActiveForm();
  }
  void cleanup() {
    form_.reset();
    kolibra::test::UseLocale("en_US.UTF-8");
  }

  // A screen reader finds the window the focus is in, and reads its title, only in a frame.
  void theWindowIsAFrameNamedByItsCaption() {
    QAccessibleInterface* window = Access(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), form_->windowTitle());
  }

  void eachPageIsAPageTabNamedByItsTab_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("TabSheet3") << "Empirische Formeln";
    QTest::newRow("TabSheet1") << "Minimal-ReZahl";
    QTest::newRow("TabSheet2") << "Flächenbelastung und Profildicke";
    QTest::newRow("TabSheet4") << "Fundierte Formeln";
    QTest::newRow("TabSheet5") << "Re-Zahl berechnen";
  }
  void eachPageIsAPageTabNamedByItsTab() {
    QFETCH(QString, name);
    QAccessibleInterface* page = Access(form_->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag())));
    QCOMPARE(page->role(), QAccessible::PageTab);
    QCOMPARE(page->text(QAccessible::Name), name);
    // Between the page and its tab control nothing a screen reader would speak.
    QAccessibleInterface* stack = page->parent();
    QCOMPARE(stack->role(), QAccessible::Client);
    QVERIFY(stack->text(QAccessible::Name).isEmpty());
    QVERIFY(stack->indexOfChild(page) >= 0);
  }

  void unitBoxesAreNamedByTheirUnitWithTheItemAsValue_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("ComboBox1") << "Einheit der Fläche"
                               << "[dm^2] ; Quadrat-Dezimeter";
    QTest::newRow("ComboBox2") << "Einheit der Masse"
                               << "[g] ; Gramm";
    QTest::newRow("ComboBox3") << "Einheit der Geschwindigkeit"
                               << "[km/h] ; Kilometer pro Stunde";
    QTest::newRow("ComboBox4") << "Einheit der Profiltiefe"
                               << "[mm] ; Millimeter";
  }
  void unitBoxesAreNamedByTheirUnitWithTheItemAsValue() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    auto* box = form_->findChild<QComboBox*>(QString::fromLatin1(QTest::currentDataTag()));
    QAccessibleInterface* access = Access(box);
    QCOMPARE(access->role(), QAccessible::ComboBox);
    QCOMPARE(access->text(QAccessible::Name), name);
    QCOMPARE(access->text(QAccessible::Value), value);
    QVERIFY(access->state().editable);
    // Its list of units and its text part, each known to be its child.
    QCOMPARE(access->childCount(), 2);
    QCOMPARE(access->child(0)->object(), box->view());
    QCOMPARE(access->child(1)->object(), box->lineEdit());
    QCOMPARE(access->indexOfChild(access->child(1)), 1);
    // Another unit is the value at once; the name stays.
    box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
    QCOMPARE(access->text(QAccessible::Value), box->currentText());
    QCOMPARE(access->text(QAccessible::Name), name);
    // The press action opens and closes the list.
    QVERIFY(access->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(access->state().expanded);
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!box->view()->isVisible());
  }

  // Only the control that has the keyboard focus says it is focused: Qt's own interfaces call the
  // current tab of every tab bar and the current item of every closed unit list focused, those
  // of hidden pages too, and a screen reader started later takes the first of them for the focus.
  void onlyTheControlWithTheKeyboardFocusSaysItIsFocused_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("keys");
    QTest::newRow("at start") << "Edit1"
                              << "";
    QTest::newRow("after Ctrl+Tab") << "Edit3"
                                    << "ctrl+tab";
    QTest::newRow("a unit box after Down") << "ComboBox1"
                                           << "down";
    QTest::newRow("a unit box after Up") << "ComboBox3"
                                         << "up";
    QTest::newRow("a tab bar") << "tabs"
                               << "";
  }
  void onlyTheControlWithTheKeyboardFocusSaysItIsFocused() {
    QFETCH(QString, control);
    QFETCH(QString, keys);
    const auto& ui = form_->controls();
    QWidget* focus = form_->findChild<QWidget*>(control);
    QString expected;
    if (control == QLatin1String("tabs")) {
      // With the focus, as a tab bar's keys would have it (a page switch takes the focus on into
      // the page): its focus is its current tab's.
      QTabBar* bar = ui.PageControl1->tabBar();
      bar->setFocus(Qt::TabFocusReason);
      expected = QStringLiteral("%1 %2").arg(int(QAccessible::PageTab)).arg(bar->tabText(bar->currentIndex()));
    } else if (keys == QLatin1String("ctrl+tab")) {
      QTest::keyClick(form_.get(), Qt::Key_Tab, Qt::ControlModifier);
      QTRY_COMPARE(QApplication::focusWidget(), focus);
      expected = Described(focus);
    } else if (auto* box = qobject_cast<QComboBox*>(focus)) {
      // Shown, as on its page, with its list open once and closed again.
      for (QWidget* w = box; w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
          if (tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
        }
      }
      box->setFocus(Qt::TabFocusReason);
      box->showPopup();
      QTRY_VERIFY(box->view()->isVisible());
      box->hidePopup();
      QTRY_VERIFY(!box->view()->isVisible());
      const int before = box->currentIndex();
      QTest::keyClick(box, keys == QLatin1String("down") ? Qt::Key_Down : Qt::Key_Up);
      QVERIFY(box->currentIndex() != before);
      expected = Described(box);
    } else {
      expected = Described(focus);
    }
    const QStringList found = Focused(Access(form_.get()));
    QVERIFY2(found == QStringList{expected}, qPrintable(found.join(QStringLiteral(" / "))));
  }

  // Buttons are spoken as they read; the three remarks by the names their labels give them.
  void buttonsAndRemarksAreNamedApart() {
    for (const TForm1::FormulaPage& page : form_->formulaPages()) {
      QCOMPARE(Access(page.button)->text(QAccessible::Name), page.button->text().remove(QLatin1Char('&')));
    }
    QStringList remarks;
    for (QPlainTextEdit* memo : form_->findChildren<QPlainTextEdit*>()) {
      const auto labels = Access(memo)->relations(QAccessible::Label);
      QCOMPARE(labels.size(), 1);
      QCOMPARE(labels.first().first->text(QAccessible::Name), memo->accessibleName());
      remarks << memo->accessibleName();
    }
    remarks.removeDuplicates();
    QCOMPARE(remarks.size(), 3);
  }

  void fieldsGiveTheirTextWholeInOneAttributeRun_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("an entry") << "Edit1"
                              << "117";
    QTest::newRow("one character") << "Edit1"
                                   << "0";
    QTest::newRow("decimals") << "Edit5"
                              << "10,55";
    QTest::newRow("leading blanks") << "Edit8"
                                    << "  291375";
    QTest::newRow("empty") << "Edit2"
                           << "";
  }
  void fieldsGiveTheirTextWholeInOneAttributeRun() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    auto* edit = form_->findChild<QLineEdit*>(field);
    edit->setText(text);
    QAccessibleTextInterface* access = Access(edit)->textInterface();
    QVERIFY(access);
    const int count = static_cast<int>(text.size());
    QCOMPARE(access->characterCount(), count);
    QCOMPARE(access->text(0, count), text);
    QCOMPARE(Access(edit)->text(QAccessible::Value), text);
    for (int offset = 0; offset <= count; ++offset) {
      int start = -1;
      int end = -1;
      access->attributes(offset, &start, &end);
      QCOMPARE(start, 0);
      QCOMPARE(end, count);
    }
    // The selection the focus brings, as a screen reader reads it.
    kolibra::pages::FocusWithTextSelected(*edit, Qt::TabFocusReason);
    QCOMPARE(access->selectionCount(), count > 0 ? 1 : 0);
    int start = -1;
    int end = -1;
    access->selection(0, &start, &end);
    QCOMPARE(end - start, count);
    // Each character where it is drawn, left to right, and found again at its place.
    for (int offset = 0; offset < count; ++offset) {
      const QRect rect = access->characterRect(offset);
      QVERIFY2(rect.isValid(), qPrintable(QStringLiteral("character %1").arg(offset)));
      if (offset > 0) QVERIFY(rect.left() > access->characterRect(offset - 1).left());
      QCOMPARE(access->offsetAtPoint(rect.center()), offset);
    }
  }

  void editingThroughTheTextInterfaceKeepsReadOnlyFieldsAsTheyAre() {
    const auto& ui = form_->controls();
    QAccessibleEditableTextInterface* entry = Access(ui.Edit1)->editableTextInterface();
    entry->replaceText(0, 2, QStringLiteral("11,7"));
    QCOMPARE(ui.Edit1->text(), QStringLiteral("11,7"));
    entry->insertText(4, QStringLiteral("5"));
    entry->deleteText(0, 1);
    QCOMPARE(ui.Edit1->text(), QStringLiteral("1,75"));
    QVERIFY(Access(ui.Edit1)->state().editable);
    ui.Button1->click();
    QCOMPARE(ui.Edit2->text(), QStringLiteral("17500"));
    QVERIFY(Access(ui.Edit2)->state().readOnly);
    Access(ui.Edit2)->editableTextInterface()->replaceText(0, 5, QStringLiteral("1"));
    Access(ui.Edit2)->setText(QAccessible::Value, QStringLiteral("1"));
    QCOMPARE(ui.Edit2->text(), QStringLiteral("17500"));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(AccessibleTreeTest)
#include "accessible_tree_test.moc"
