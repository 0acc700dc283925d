// What the window gives a screen reader, read through Qt's own accessible interfaces on whatever
// platform the test runs on (also the windows platform, where UI Automation reads the same): the
// window's role, the pages' and unit boxes' names and the text interface of the fields. The
// announcements of the results reach no handler without a screen reader's platform bridge: the
// AT-SPI client (screen_reader_client.py) and the test with Orca hear them. Under wine this is
// the check of what Windows' screen readers get: wine has none to listen with.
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

#include "app/tab_controls.h"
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
  void init() { kolibra::test::OpenForm(form_, "de_DE.UTF-8"); }
  void cleanup() { kolibra::test::CloseForm(form_); }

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

  // The unit in words, as the default punctuation level of a screen reader would otherwise read
  // "[dm^2] ; Quadrat-Dezimeter" symbol by symbol; the box shows its item as it is.
  void unitBoxesAreNamedByTheirUnitWithTheItemInWordsAsValue_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("ComboBox1") << "Einheit der Fläche"
                               << "Quadrat-Dezimeter"
                               << QStringList{"Quadrat-Millimeter", "Quadrat-Dezimeter", "Quadrat-Meter"};
    QTest::newRow("ComboBox2") << "Einheit der Masse"
                               << "Gramm" << QStringList{"Gramm", "Kilo-Gramm"};
    QTest::newRow("ComboBox3") << "Einheit der Geschwindigkeit"
                               << "Kilometer pro Stunde" << QStringList{"Meter pro Sekunde", "Kilometer pro Stunde"};
    QTest::newRow("ComboBox4") << "Einheit der Profiltiefe"
                               << "Millimeter" << QStringList{"Millimeter", "Meter"};
  }
  void unitBoxesAreNamedByTheirUnitWithTheItemInWordsAsValue() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, items);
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
    // The text part is named as its box: a screen reader's focus may follow the caret into it.
    QCOMPARE(access->child(1)->text(QAccessible::Name), name);
    QVERIFY(box->currentText().endsWith(value) && box->currentText() != value);
    // The list's items in the same words.
    QAccessibleInterface* list = access->child(0);
    QStringList spoken;
    for (int i = 0; i < list->childCount(); ++i) spoken << list->child(i)->text(QAccessible::Name);
    QCOMPARE(spoken, items);
    // Another unit is the value at once; the name stays.
    const int other = box->currentIndex() == 0 ? 1 : 0;
    box->setCurrentIndex(other);
    QCOMPARE(access->text(QAccessible::Value), items.at(other));
    QCOMPARE(access->text(QAccessible::Name), name);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The chosen item is the box's selection, which a screen reader speaks a change by: in words.
    QAccessibleSelectionInterface* selection = access->selectionInterface();
    QVERIFY(selection);
    QCOMPARE(selection->selectedItemCount(), 1);
    QCOMPARE(selection->selectedItems().first()->text(QAccessible::Name), items.at(other));
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The value and the item's place among the items, for a screen reader's where-am-I.
    QAccessibleAttributesInterface* attributes = access->attributesInterface();
    QVERIFY(attributes);
    const auto custom = attributes->attributeValue(QAccessible::Attribute::Custom).value<QHash<QString, QString>>();
    QCOMPARE(custom.value("valuetext"), items.at(other));
    QCOMPARE(custom.value("posinset"), QString::number(other + 1));
    QCOMPARE(custom.value("setsize"), QString::number(items.size()));
#endif
    // Text typed into the box is its value as typed.
    box->setEditText(QStringLiteral("[dm] ; Dezimeter"));
    QCOMPARE(access->text(QAccessible::Value), QStringLiteral("[dm] ; Dezimeter"));
    // The press action opens and closes the list.
    QVERIFY(access->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(access->state().expanded);
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!box->view()->isVisible());
  }

  // The unit box sits before its entry in the Tab order on one page and after it on another: each
  // entry's description names the unit its page counts it in now, the page's base unit where no
  // item is selected.
  void eachEntryDescriptionNamesTheUnitChosenNow_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("at_start");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("then");
    QTest::newRow("area mm²") << "Edit3"
                              << "ComboBox1"
                              << "Eingabe: auftriebserzeugende Fläche in der Draufsicht, in Quadrat-Dezimeter" << 0
                              << "Quadrat-Millimeter";
    QTest::newRow("area m²") << "Edit3"
                             << "ComboBox1"
                             << "Eingabe: auftriebserzeugende Fläche in der Draufsicht, in Quadrat-Dezimeter" << 2
                             << "Quadrat-Meter";
    QTest::newRow("area none") << "Edit3"
                               << "ComboBox1"
                               << "Eingabe: auftriebserzeugende Fläche in der Draufsicht, in Quadrat-Dezimeter" << -1
                               << "Quadrat-Dezimeter";
    QTest::newRow("mass kg") << "Edit4"
                             << "ComboBox2"
                             << "Eingabe: Masse des Modells, in Gramm" << 1 << "Kilo-Gramm";
    QTest::newRow("mass none") << "Edit4"
                               << "ComboBox2"
                               << "Eingabe: Masse des Modells, in Gramm" << -1 << "Gramm";
    QTest::newRow("chord m") << "Edit6"
                             << "ComboBox4"
                             << "Eingabe: Tiefe des Flügelprofils, in Millimeter" << 1 << "Meter";
    QTest::newRow("chord none") << "Edit6"
                                << "ComboBox4"
                                << "Eingabe: Tiefe des Flügelprofils, in Millimeter" << -1 << "Meter";
    QTest::newRow("speed m/s") << "Edit7"
                               << "ComboBox3"
                               << "Eingabe: Fluggeschwindigkeit, in Kilometer pro Stunde" << 0 << "Meter pro Sekunde";
    QTest::newRow("speed none") << "Edit7"
                                << "ComboBox3"
                                << "Eingabe: Fluggeschwindigkeit, in Kilometer pro Stunde" << -1 << "Meter pro Sekunde";
  }
  void eachEntryDescriptionNamesTheUnitChosenNow() {
    QFETCH(QString, entry);
    QFETCH(QString, box);
    QFETCH(QString, at_start);
    QFETCH(int, index);
    QFETCH(QString, then);
    QAccessibleInterface* access = Access(form_->findChild<QLineEdit*>(entry));
    QCOMPARE(access->text(QAccessible::Description), at_start);
    auto* unit = form_->findChild<QComboBox*>(box);
    unit->setCurrentIndex(index);
    const QString described = access->text(QAccessible::Description);
    QCOMPARE(described, at_start.left(at_start.lastIndexOf(QStringLiteral(", in "))) + QStringLiteral(", in ") + then);
    // Back to an item: its unit again.
    unit->setCurrentIndex(0);
    QVERIFY(access->text(QAccessible::Description)
                .endsWith(QStringLiteral(", in ") + unit->itemData(0, Qt::AccessibleTextRole).toString()));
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

  // Buttons and labels are spoken in words where they show symbols ("Min_Re", "[%]"), which the
  // default punctuation level reads out; the three remarks by the names their labels give them.
  void buttonsAndRemarksAreNamedApart() {
    const auto& ui = form_->controls();
    const std::pair<QWidget*, QString> spoken[] = {
        {ui.Button1, "Minimal-Re-Zahl berechnen"}, {ui.Button2, "Profildicke in Prozent berechnen"},
        {ui.Button3, "Re-Zahl berechnen"},         {ui.Label1, "Profildicke in Prozent"},
        {ui.Label7, "Profildicke in Prozent"},
    };
    for (const auto& [control, name] : spoken) QCOMPARE(Access(control)->text(QAccessible::Name), name);
    QCOMPARE(ui.Button1->text(), QStringLiteral("Min_Re berechnen"));
    QCOMPARE(ui.Label1->text(), QStringLiteral("Profildicke in [%]"));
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

  // Qt keeps an interface until its object is destroyed; one made for a widget already in its
  // destructor would be kept after it, dead, and handed to the next widget made at its address.
  void aWidgetInItsDestructorGetsNoInterface_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("an entry field") << 0;
    QTest::newRow("a tab page") << 1;
    QTest::newRow("a unit box") << 2;
  }
  void aWidgetInItsDestructorGetsNoInterface() {
    QFETCH(int, kind);
    const auto make = [kind, this]() -> QWidget* {
      switch (kind) {
        case 0: return new QLineEdit(form_.get());
        case 1: return new kolibra::app::TabSheet(form_.get());
        default: return new QComboBox(form_.get());
      }
    };
    for (int round = 0; round < 3; ++round) {
      QWidget* widget = make();
      QAccessibleInterface* in_destructor = nullptr;
      connect(widget, &QObject::destroyed, this,
              [&in_destructor](QObject* gone) { in_destructor = QAccessible::queryAccessibleInterface(gone); });
      delete widget;
      QVERIFY2(!in_destructor,
               qPrintable(
                   QStringLiteral("round %1: role %2").arg(round).arg(in_destructor ? int(in_destructor->role()) : 0)));
      // The next widget of its kind, often at the same address, gets a live interface of its own.
      std::unique_ptr<QWidget> next(make());
      QAccessibleInterface* access = Access(next.get());
      QVERIFY(access && access->isValid());
      QCOMPARE(access->object(), next.get());
      QVERIFY(access->role() != QAccessible::NoRole);
      access->text(QAccessible::Name);
    }
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(AccessibleTreeTest)
#include "accessible_tree_test.moc"
