#include "app/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <utility>

#include "app/tab_controls.h"
#include "app/tform1.h"
#include "pages/entry_field.h"

namespace kolibra::app {
namespace {

// The window as a frame (Qt gives a plain top-level widget the role of a filler), so that a screen
// reader finds the window the focus is in and can read its title.
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// A tab page or a stack of pages. Inside a tab control each page is a page tab named by its tab's
// caption, so that a screen reader names the page the focus moves into (Qt leaves a page an
// unnamed filler, which screen readers pass over); and the stack that holds the pages is a plain
// filler, where Qt's layered pane is spoken on every move into a page without adding anything.
// Decided when asked, not when the interface is made: Qt may make and keep it while the widget is
// still being built, before it is put into its tab control.
class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

  QAccessible::Role role() const override {
    if (!widget()) return QAccessible::NoRole;
    if (TabsOfPage()) return QAccessible::PageTab;
    if (qobject_cast<QStackedWidget*>(widget()) && !qobject_cast<QTabWidget*>(widget()->parentWidget()))
      return QAccessible::LayeredPane;
    return QAccessibleWidget::role();
  }
  QString text(QAccessible::Text t) const override {
    if (!widget()) return {};
    if (const QTabWidget* tabs = TabsOfPage(); tabs && t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return tabs->tabText(tabs->indexOf(widget())).remove(QLatin1Char('&'));
    return QAccessibleWidget::text(t);
  }

 private:
  // The tab control whose page the widget is, or null.
  const QTabWidget* TabsOfPage() const {
    if (!widget()) return nullptr;
    auto* pages = qobject_cast<QStackedWidget*>(widget()->parentWidget());
    auto* tabs = pages ? qobject_cast<QTabWidget*>(pages->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(widget()) >= 0 ? tabs : nullptr;
  }
};

// A tab control, which passes the focus on to its tab bar (its focus proxy): Qt would call both
// focused; the tab bar's current tab says so.
class TabControlAccessible : public QAccessibleWidget {
 public:
  explicit TabControlAccessible(QTabWidget* tabs) : QAccessibleWidget(tabs) {}
  QAccessible::State state() const override {
    if (!widget()) return {};
    QAccessible::State state = QAccessibleWidget::state();
    state.focused = QApplication::focusWidget() == widget();
    return state;
  }
};

// A tab bar whose tabs say they are focused only while the tab bar has the keyboard focus: Qt's
// own calls the current tab of every tab bar focused, those of hidden pages too, and a screen
// reader started later takes the first of them for the focus. Children as Qt's: the tabs, then
// the two scroll buttons.
class TabBarAccessible : public QAccessibleWidget {
 public:
  explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBarAccessible() override {
    for (const QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return !bar() ? 0 : bar()->count() + static_cast<int>(ScrollButtons().size()); }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override {
    return bar() && bar()->hasFocus() && bar()->currentIndex() >= 0 ? child(bar()->currentIndex()) : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    if (!bar()) return {};
    if (t == QAccessible::Name) return TabName(bar()->currentIndex());
    return QAccessibleWidget::text(t);
  }
  // Its focus is its current tab's, which says so.
  QAccessible::State state() const override {
    if (!bar()) return {};
    QAccessible::State state = QAccessibleWidget::state();
    if (bar()->currentIndex() >= 0) state.focused = false;
    return state;
  }

  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
  QString TabName(int index) const {
    const QString name = bar()->accessibleTabName(index);
    return name.isEmpty() ? bar()->tabText(index).remove(QLatin1Char('&')) : name;
  }

 private:
  // The scroll buttons, left before right.
  QList<QToolButton*> ScrollButtons() const {
    QList<QToolButton*> buttons = bar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(), [](const QToolButton* a, const QToolButton* b) {
      return a->objectName().contains(QLatin1String("Left")) && !b->objectName().contains(QLatin1String("Left"));
    });
    return buttons;
  }

  mutable QList<QAccessible::Id> tabs_;
};

// One tab of a tab bar: selected while it is the current one, focused only while the tab bar has
// the focus as well; pressed, it becomes the current one.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return static_cast<TabBarAccessible*>(parent())->TabName(index_);
    if (t == QAccessible::Description) return bar_->tabToolTip(index_);
    if (t == QAccessible::Help) return bar_->tabWhatsThis(index_);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.focusable = bar_->focusPolicy() != Qt::NoFocus;
    state.selectable = true;
    state.selected = index_ == bar_->currentIndex();
    state.focused = state.selected && bar_->hasFocus();
    state.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
    state.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    state.offscreen = state.invisible;
    return state;
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect tab = bar_->tabRect(index_);
    return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (isValid() && action == pressAction()) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int index() const { return index_; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

QAccessibleInterface* TabBarAccessible::child(int index) const {
  if (!bar() || index < 0) return nullptr;
  const int tabs = bar()->count();
  if (index >= tabs) {
    const QList<QToolButton*> buttons = ScrollButtons();
    return index - tabs < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[index - tabs]) : nullptr;
  }
  while (tabs_.size() <= index) tabs_.append(0);
  if (!tabs_[index]) tabs_[index] = QAccessible::registerAccessibleInterface(new TabAccessible(bar(), index));
  return QAccessible::accessibleInterface(tabs_[index]);
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child || !bar()) return -1;
  if (child->role() == QAccessible::PageTab && !child->object()) {
    const int index = static_cast<const TabAccessible*>(child)->index();
    return index < tabs_.size() && QAccessible::accessibleInterface(tabs_[index]) == child ? index : -1;
  }
  const int button = static_cast<int>(ScrollButtons().indexOf(qobject_cast<QToolButton*>(child->object())));
  return button >= 0 ? bar()->count() + button : -1;
}

// A combo box named by its accessible name, with its chosen item as its value, in the words the
// item is spoken by (SpeakUnitsInWords) while the text is the item's. On Unix Qt names a combo box
// after its current item and leaves the meaning to a label, which the unit boxes have not; without
// an accessible name the value stays its name. Its children are Qt's: the list of items and the
// text part. From Qt 6.8 on it also tells the chosen item's place among the items, which a screen
// reader's where-am-I would otherwise take from the box's place among its siblings.
//
// Orca 48 speaks a unit changed by the arrow keys only from the box's selection, and then takes the
// selected item for its focus: its where-am-I read the item, not the box, and a selection change
// it handled after a Tab that followed at once took its focus back from the next field. From Qt
// 6.8 on Kolibra announces the new unit itself (Update) and the box has no selection; with Qt 6.5
// to 6.7, which has no announcements, the chosen item is the box's selection.
#define KOLIBRA_BOX_SELECTION (QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0))
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using AttributesInterface = QAccessibleAttributesInterface;
#else
struct AttributesInterface {};  // none before Qt 6.8
#endif
#if KOLIBRA_BOX_SELECTION
using SelectionInterface = QAccessibleSelectionInterface;
#else
// None where the box's selection is left out (see above).
struct SelectionInterface {};
#endif

class ComboBoxAccessible : public QAccessibleWidget, public AttributesInterface, public SelectionInterface {
 public:
  explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (t == QAccessible::AttributesInterface) return static_cast<QAccessibleAttributesInterface*>(this);
#endif
#if KOLIBRA_BOX_SELECTION
    if (t == QAccessible::SelectionInterface) return static_cast<QAccessibleSelectionInterface*>(this);
#endif
    return QAccessibleWidget::interface_cast(t);
  }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QList<QAccessible::Attribute> attributeKeys() const override { return {QAccessible::Attribute::Custom}; }
  QVariant attributeValue(QAccessible::Attribute key) const override {
    if (key != QAccessible::Attribute::Custom || !box()) return {};
    QHash<QString, QString> attributes{{ QStringLiteral("valuetext"), Value() }};
    if (const int index = box()->currentIndex(); index >= 0) {
      attributes.insert(QStringLiteral("posinset"), QString::number(index + 1));
      attributes.insert(QStringLiteral("setsize"), QString::number(box()->count()));
    }
    return QVariant::fromValue(attributes);
  }
#endif

  int childCount() const override { return !box() ? 0 : box()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (!box()) return nullptr;
    if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
    if (index == 1 && box()->isEditable()) return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || !box()) return -1;
    if (child->object() == box()->view()) return 0;
    if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (box() && box()->isEditable() &&
        box()->lineEdit()->geometry().translated(box()->mapToGlobal(QPoint())).contains(x, y))
      return child(1);
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override { return box() && box()->view()->isVisible() ? child(0) : nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!box()) return {};
    if (t == QAccessible::Value || (t == QAccessible::Name && widget()->accessibleName().isEmpty())) return Value();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    if (!box()) return {};
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = box()->view()->isVisible();
    state.editable = box()->isEditable();
    return state;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (!box() || (action != showMenuAction() && action != pressAction())) return;
    if (box()->view()->isVisible()) {
      box()->hidePopup();
    } else {
      box()->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

#if KOLIBRA_BOX_SELECTION
  // The chosen item, as the list's cell.
  int selectedItemCount() const override { return Chosen() ? 1 : 0; }
  QList<QAccessibleInterface*> selectedItems() const override {
    QAccessibleInterface* chosen = Chosen();
    return chosen ? QList<QAccessibleInterface*>{chosen} : QList<QAccessibleInterface*>{};
  }
  bool select(QAccessibleInterface* item) override {
    const int row = RowOf(item);
    if (row < 0) return false;
    box()->setCurrentIndex(row);
    return true;
  }
  bool unselect(QAccessibleInterface*) override { return false; }
  bool selectAll() override { return false; }
  bool clear() override { return false; }
#endif

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

  QString Value() const {
    const int index = box()->currentIndex();
    QString text = box()->currentText();
    if (index >= 0 && text == box()->itemText(index)) {
      QString spoken = box()->itemData(index, Qt::AccessibleTextRole).toString();
      if (!spoken.isEmpty()) return spoken;
    }
    return text;
  }
#if KOLIBRA_BOX_SELECTION
  QAccessibleTableInterface* List() const {
    QAccessibleInterface* list = child(0);
    return list ? list->tableInterface() : nullptr;
  }
  QAccessibleInterface* Chosen() const {
    QAccessibleTableInterface* list = List();
    const int row = box() ? box()->currentIndex() : -1;
    return list && row >= 0 && row < list->rowCount() ? list->cellAt(row, 0) : nullptr;
  }
  int RowOf(QAccessibleInterface* item) const {
    QAccessibleTableInterface* list = List();
    if (!list || !item) return -1;
    for (int row = 0; row < list->rowCount(); ++row) {
      if (list->cellAt(row, 0) == item) return row;
    }
    return -1;
  }
#endif
};

// A line edit with the text interface a screen reader reads it by. Qt's own answers every question
// for the text's attributes with an empty run at the offset asked about, and Orca ends the line it
// speaks where the last run ends: every value lost its last character. A line edit's text has one
// font and one colour, so one run covers it all.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (!field()) return {};
    QString text = t == QAccessible::Value ? Shown() : QString();
    if (text.isEmpty()) text = QAccessibleWidget::text(t);
    if (text.isEmpty() && t == QAccessible::Description) text = field()->placeholderText();
    // The text part of an editable combo box is named as its box: Orca 43 follows the caret into
    // it when the text changes (a unit chosen by the arrow keys, or typed), and its where-am-I then
    // read the box's role and text without the box's name.
    if (text.isEmpty() && t == QAccessible::Name) {
      if (const auto* box = qobject_cast<const QComboBox*>(field()->parentWidget()); box && box->lineEdit() == field())
        text = box->accessibleName();
    }
    return text;
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (!field()) return;
    if (t == QAccessible::Value) {
      if (!field()->isReadOnly()) field()->setText(text);
      return;
    }
    QAccessibleWidget::setText(t, text);
  }
  QAccessible::State state() const override {
    if (!field()) return {};
    QAccessible::State state = QAccessibleWidget::state();
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // The text part of an editable combo box passes the focus on to the box (its focus proxy);
    // Qt calls both focused, and Orca 48 leaves a unit chosen by the arrow keys unsaid while the
    // box's text part says it has the focus. The box tells its chosen item as its selection. (Qt
    // 6.4 has no selection interface: there Orca 43 reads the unit from the focused text part.)
    state.focused = QApplication::focusWidget() == field();
#endif
    if (field()->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    if (field()->echoMode() != QLineEdit::Normal) state.passwordEdit = true;
    state.selectableText = true;
    return state;
  }

  // Selection and caret.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !field() || !field()->hasSelectedText()) return;
    *start = field()->selectionStart();
    *end = *start + field()->selectionLength();
  }
  int selectionCount() const override { return field() && field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0 && field()) field()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0 && field()) field()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return field() ? field()->cursorPosition() : 0; }
  void setCursorPosition(int position) override {
    if (field()) field()->setCursorPosition(position);
  }

  // The text, as shown (masked in a password field).
  QString text(int start, int end) const override { return start <= end ? Shown().mid(start, end - start) : QString(); }
  int characterCount() const override { return static_cast<int>(Shown().size()); }
  QString attributes(int offset, int* start, int* end) const override {
    Q_UNUSED(offset);
    *start = 0;
    *end = characterCount();
    return {};
  }

  // Where the characters are on screen, from the caret's place and the advances of the font.
  QRect characterRect(int offset) const override {
    const QString shown = Shown();
    if (!field() || offset < 0 || offset >= shown.size()) return {};
    const QRect caret = Caret();
    const int left = XOf(offset);
    const int width = field()->fontMetrics().horizontalAdvance(shown.at(offset));
    return QRect(field()->mapToGlobal(QPoint(left, caret.top())), QSize(width, caret.height()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    if (!field()) return -1;
    const QPoint local = field()->mapFromGlobal(point);
    if (!field()->rect().contains(local)) return -1;
    const int count = characterCount();
    for (int i = 0; i < count; ++i) {
      if (local.x() < XOf(i + 1)) return i;
    }
    return count > 0 ? count - 1 : -1;
  }
  void scrollToSubstring(int start, int end) override {
    if (!field()) return;
    field()->setCursorPosition(end);
    field()->setCursorPosition(start);
  }

  // Editing, as typing would: nothing in a read-only field.
  void deleteText(int start, int end) override { Edit(start, end, QString()); }
  void insertText(int offset, const QString& text) override { Edit(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override { Edit(start, end, text); }

 private:
  QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }

  // The caret's rectangle in the field (the one place of the text QLineEdit tells publicly).
  QRect Caret() const { return field()->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

  QString Shown() const {
    if (!field()) return {};
    return field()->echoMode() == QLineEdit::Normal ? field()->text() : field()->displayText();
  }

  // The horizontal position of the boundary before character `offset`, in the field's coordinates.
  int XOf(int offset) const {
    const QString shown = Shown();
    const QFontMetrics metrics = field()->fontMetrics();
    const int caret = Caret().center().x();
    return caret + metrics.horizontalAdvance(shown.left(offset)) -
           metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
  }

  void Edit(int start, int end, const QString& text) {
    if (!field() || field()->isReadOnly()) return;
    QString content = field()->text();
    start = std::clamp(start, 0, static_cast<int>(content.size()));
    end = std::clamp(end, start, static_cast<int>(content.size()));
    field()->setText(content.replace(start, end - start, text));
  }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// What a result is announced by where Qt has no announcement event: a notification that appears
// in the window, named by what it says. Orca speaks a notification as it is shown. It has no
// widget, so nothing on screen changes and the focus stays where it is.
class Notice : public QObject {
 public:
  static constexpr const char* kName = "ResultNotice";
  explicit Notice(QWidget& window) : QObject(&window) { setObjectName(QLatin1String(kName)); }
  QString message;
};

class NoticeAccessible : public QAccessibleObject {
 public:
  explicit NoticeAccessible(Notice* notice) : QAccessibleObject(notice) {}

  QAccessibleInterface* parent() const override {
    return object() ? QAccessible::queryAccessibleInterface(object()->parent()) : nullptr;
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QWindow* window() const override {
    return object() ? static_cast<QWidget*>(object()->parent())->windowHandle() : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && object() ? static_cast<const Notice*>(object())->message : QString();
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return {}; }
};
#endif

// Chosen by the object's exact type (the factory is asked first with the most derived class's
// name), never by its state, which may still change after Qt has made and kept the interface.
// None for a widget in its destructor, as in Qt's own factory: Qt would keep the interface after
// the widget has gone and hand it to the next widget made at the same address. Such a widget
// reports the type QWidget, which no branch takes; the rest is left to Qt's factory, which knows.
QAccessibleInterface* Interface(const QString& key, QObject* object) {
  Q_UNUSED(key);
  if (!object) return nullptr;
  const QMetaObject* type = object->metaObject();
  if (type == &TForm1::staticMetaObject) return new WindowAccessible(static_cast<QWidget*>(object));
  if (auto* field = qobject_cast<QLineEdit*>(object)) return new LineEditAccessible(field);
  if (auto* box = qobject_cast<QComboBox*>(object)) return new ComboBoxAccessible(box);
  if (auto* bar = qobject_cast<QTabBar*>(object)) return new TabBarAccessible(bar);
  if (auto* tabs = qobject_cast<QTabWidget*>(object)) return new TabControlAccessible(tabs);
  if (type == &TabSheet::staticMetaObject || type == &QStackedWidget::staticMetaObject)
    return new PanelAccessible(static_cast<QWidget*>(object));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  if (auto* notice = dynamic_cast<Notice*>(object)) return new NoticeAccessible(notice);
#endif
  return nullptr;
}

// The object a screen reader was last told has the focus.
QPointer<QObject> told_focus;

void PassOn(QAccessibleEvent* event) {
  // Qt's own delivery to the screen reader is what runs without a handler; the handler in place
  // (this one, or one installed in front of it) is put back afterwards.
  const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(handler);
}

// A field selects its text as it takes the focus, and Qt unselects the field the focus leaves;
// both reach a screen reader as news of their own, and Orca speaks the selected value, then the
// field with its value a second time, and "no longer selected" for the field left behind. A line
// edit's selection is passed on only while it has the focus, the screen reader knows it, and it
// is not the selection the focus brings: the reader speaks that one with the field.
//
// A tab bar tells of its new current tab as a selection; from Qt 6.5 on that reaches a screen
// reader as a selection change of the tab list as well, and Orca 48 takes the tab selected there
// for the focus, 40 ms after it spoke the page's field, which has the focus. While the tab bar
// lacks the focus (a page switch puts it into the page's first field) the news is not passed on:
// the tab's state still tells which tab is selected.
//
// News of the focus waits until the events in hand are handled, and is passed on only if its
// widget still has the focus then: a page switch hides the page the focus was on, Qt moves the
// focus to the next control of the page shown (its tab bar, a unit box, a button), and Kolibra
// at once on into the page's first field. Orca 48 spoke the control passed through, with the
// page's name, and cut it off for the field: the page's name went unheard.
void Update(QAccessibleEvent* event) {
  if (event->type() == QAccessible::Focus) {
    if (auto* widget = qobject_cast<QWidget*>(event->object())) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [widget = QPointer<QWidget>(widget), child = event->child()] {
            if (!widget || QApplication::focusWidget() != widget) return;
            QAccessibleEvent focus(widget, QAccessible::Focus);
            focus.setChild(child);
            told_focus = widget.data();
            PassOn(&focus);
          },
          Qt::QueuedConnection);
      return;
    }
    told_focus = event->object();
  }
  if (event->type() == QAccessible::Selection) {
    if (const auto* bar = qobject_cast<QTabBar*>(event->object()); bar && !bar->hasFocus()) return;
  }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // A unit chosen in the closed box with the focus (the arrow keys, or typed as an item's text) is
  // announced in its words; the box keeps the screen reader's focus (see ComboBoxAccessible).
  if (event->type() == QAccessible::ValueChanged) {
    if (auto* box = qobject_cast<QComboBox*>(event->object()); box && box->hasFocus() && !box->view()->isVisible()) {
      PassOn(event);
      const int index = box->currentIndex();
      if (index >= 0 && box->currentText() == box->itemText(index)) {
        const QString words = box->itemData(index, Qt::AccessibleTextRole).toString();
        Announce(*box, words.isEmpty() ? box->itemText(index) : words);
      }
      return;
    }
  }
#endif
  if (event->type() == QAccessible::TextSelectionChanged) {
    if (auto* field = qobject_cast<QLineEdit*>(event->object())) {
      const QObject* focus = told_focus.data();
      if (!field->hasFocus() || (focus != field && focus != field->focusProxy()) ||
          field == pages::FieldSelectingOnFocus())
        return;
    }
  }
  PassOn(event);
}

// The list of a combo box keeps the box's chosen item as its current item, which Qt reports as
// focused, closed too: every unit box, on hidden pages as well, then said that one of its items had
// the focus. The list has a current item only while it is shown; closed, its chosen item stays
// selected. Cleared one turn after the list closes: a click or Enter in the list closes it first
// and then chooses the list's current item.
class PopupItemFocus : public QObject {
 public:
  explicit PopupItemFocus(QComboBox& box) : QObject(&box), view_(box.view()), watched_(box.view()) {
    view_->installEventFilter(this);
    connect(&box, &QComboBox::currentIndexChanged, this, &PopupItemFocus::ClearWhileClosed);
    ClearWhileClosed();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Compared as objects: the view may be in its destructor, no longer a view.
    if (watched == watched_ && event->type() == QEvent::Hide)
      QMetaObject::invokeMethod(this, &PopupItemFocus::ClearWhileClosed, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
  }

 private:
  void ClearWhileClosed() {
    if (view_ && !view_->isVisible() && view_->selectionModel())
      view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }

  QPointer<QAbstractItemView> view_;
  QPointer<QObject> watched_;
};

}  // namespace

void PrepareAccessibility() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
  // Qt before 6.5 reads the accessibility bus's status (org.a11y.Status) once, at start, and
  // never follows it: a screen reader started after Kolibra (restarted, or switched on while the
  // programs are open) would never find the window. Connected from the start, the window is there
  // for a screen reader whenever it comes; Qt sends its news only to the clients that listen.
  // A value the user set is kept.
  if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#endif
}

void ShowItemFocusOnlyInPopup(QComboBox& box) { new PopupItemFocus(box); }  // owned by the box

void InstallAccessibleInterfaces() {
  QAccessible::installFactory(&Interface);
  QAccessible::installUpdateHandler(&Update);
}

QString UnitInWords(const QString& item) {
  const qsizetype separator = item.lastIndexOf(QLatin1Char(';'));
  return separator < 0 ? item : item.mid(separator + 1).trimmed();
}

void SpeakUnitsInWords(QComboBox& box) {
  for (int i = 0; i < box.count(); ++i) box.setItemData(i, UnitInWords(box.itemText(i)), Qt::AccessibleTextRole);
}

QString ResultAnnouncement(const QWidget& result_field, const QString& value) {
  return QStringLiteral("%1: %2").arg(result_field.accessibleName(), value.trimmed());
}

void Announce(QWidget& source, const QString& message) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(&source, message);
  QAccessible::updateAccessibility(&event);
#else
  QWidget* window = source.window();
  auto* notice =
      dynamic_cast<Notice*>(window->findChild<QObject*>(QLatin1String(Notice::kName), Qt::FindDirectChildrenOnly));
  if (!notice) notice = new Notice(*window);  // owned by the window
  notice->message = message;
  QAccessibleEvent shown(notice, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
#endif
}

}  // namespace kolibra::app
