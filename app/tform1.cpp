#include "app/tform1.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "app/accessibility.h"
#include "app/application.h"
#include "app/guard.h"
#include "app/screen_fit.h"
#include "app/version.h"
#include "desktop/system_settings.h"
#include "desktop/window_frame.h"
#include "pages/entry_field.h"
#include "pages/unit_box.h"
#include "ui_tform1.h"

namespace {

// Turns up `sheet` on each tab control that holds it, the innermost first, so that it appears
// once, already turned up.
void TurnUp(QWidget* sheet) {
  for (QWidget* w = sheet; w; w = w->parentWidget()) {
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
        if (const int index = tabs->indexOf(w); index >= 0) tabs->setCurrentIndex(index);
        break;
      }
    }
  }
}

// A printable key held with Alt or the Windows (Meta) key. The window has no access keys, and Qt's
// line edits would type the letter. Ctrl+Alt is left alone: Windows reports AltGr so, and it
// types characters of their own on many keyboards.
bool TypesWithAltOrMeta(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  if (!(modifiers & (Qt::AltModifier | Qt::MetaModifier))) return false;
  if ((modifiers & Qt::AltModifier) && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::MetaModifier))
    return false;
  const QString text = key.text();
  return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), settings_(kolibra::desktop::ReadSystemSettings()) {
  // Frame and font before the controls exist, so that they are created with them instead of being
  // polished again when the window changes. The black text comes with the application's light
  // palette: a palette of the window's own would be handed down to every control once more as the
  // layout moves each page into its tab control.
  setWindowFlags(kWindowFlags);
  setFont(kolibra::app::DesignFont(13, false));
  ui_->setupUi(this);
  setWindowTitle(QString::fromUtf8(kolibra::app::kCaption));
  BindPages();
  DescribeUnits();
  setFixedSize(kClientWidth, kClientHeight);
  CentreOnPrimaryScreen();

  // Entry fields, result fields and the unit boxes (and their text parts) take Enter as the
  // page's button, and a focused button takes it as a press; entry fields also select their text
  // when they receive the focus; a key held with Alt or the Windows key types nothing into them.
  for (QLineEdit* field : findChildren<QLineEdit*>()) {
    field->installEventFilter(this);
    // Pasting long texts again and again would otherwise grow the heap without bound.
    kolibra::pages::BoundUndoHistory(*field);
  }
  for (QComboBox* box : findChildren<QComboBox*>()) {
    box->installEventFilter(this);
    // The handlers read a unit box's index: it follows the text the box shows, typed or chosen.
    kolibra::pages::KeepIndexWithText(*box);
    kolibra::app::ShowItemFocusOnlyInPopup(*box);
  }
  for (const FormulaPage& page : pages_) page.button->installEventFilter(this);

  using kolibra::app::Guarded;
  for (const FormulaPage& page : pages_) {
    connect(page.button, &QPushButton::clicked, this, Guarded([this, handler = page.handler] { (this->*handler)(); }));
  }

  // Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp step through the formula pages in
  // reading order across both tab levels. As window shortcuts they come before the tab controls'
  // own Ctrl+Tab, which would only cycle the pages of the innermost one around the focus.
  auto* next_page = new QShortcut(this);
  next_page->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
  auto* previous_page = new QShortcut(this);
  // X11 reports Shift+Tab as Backtab, with or without the Shift modifier.
  previous_page->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                          QKeySequence(Qt::CTRL | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
  // One key press can match two of a shortcut's own keys (X11 offers Ctrl+Shift+Tab both as Tab
  // and as Backtab); the shortcut then reports it as ambiguous, but either way it means one step.
  for (auto [shortcut, step] : {std::pair{next_page, +1}, std::pair{previous_page, -1}}) {
    connect(shortcut, &QShortcut::activated, this, [this, step = step] { StepPage(step); });
    connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, step = step] { StepPage(step); });
  }

  // Keyboard housekeeping only, nothing is computed or cleared: after a page switch, by a click
  // on a tab or by the keyboard, the shown page's first entry field takes the focus with its text
  // selected, ready for typing. A click on the tab already shown does the same. Every tab control
  // of the window holds formula pages.
  for (QTabWidget* tabs : findChildren<QTabWidget*>()) {
    connect(tabs, &QTabWidget::currentChanged, this, [this] { FocusShownPage(); });
    connect(tabs, &QTabWidget::tabBarClicked, this, [this] { FocusShownPage(); });
  }

  FormCreate();
  // A person can type at once: the first entry field of the opening page has the focus.
  pages_[static_cast<std::size_t>(ShownPage())].firstEntry()->setFocus(Qt::ActiveWindowFocusReason);
}

TForm1::~TForm1() = default;

namespace {

// The click handlers in the order of the page table's rows, whose buttons are Button1 to Button3:
// each handler runs the page of its own button.
using ClickHandler = void (TForm1::*)();
constexpr ClickHandler kClickHandlers[] = {&TForm1::Button1Click, &TForm1::Button2Click, &TForm1::Button3Click};
static_assert(std::size(kClickHandlers) == kolibra::pages::kPages.size(), "one click handler per page");

}  // namespace

void TForm1::BindPages() {
  // A layout that has drifted from the page table would compute with the wrong units: stop at once.
  const QStringList mismatches = kolibra::pages::LayoutMismatches(*this);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    using kolibra::pages::NameOf;
    const kolibra::pages::PageRow& row = kolibra::pages::kPages[i];
    pages_[i] = {findChild<QWidget*>(NameOf(row.sheet)), findChild<QPushButton*>(NameOf(row.button)), kClickHandlers[i],
                 kolibra::pages::ControlsOf(*this, row)};
  }
  if (!mismatches.isEmpty()) {
    qFatal("The window's layout differs from its page table: %s", qPrintable(mismatches.join(QStringLiteral("; "))));
  }
}

namespace {

// What an entry's description says of its unit until the box's choice takes its place.
const QString kChosenUnit = QStringLiteral("der gewählten Einheit");

// The unit a page counts an entry in by its box's selected index, in words: the item's, or the
// page's base unit where no item is selected.
QString UnitNow(const QComboBox& box, const kolibra::pages::UnitBox& row) {
  const int index = box.currentIndex();
  if (index >= 0) return box.itemData(index, Qt::AccessibleTextRole).toString();
  for (const kolibra::pages::UnitItem& item : row.items) {
    if (item.unit == row.base) return kolibra::app::UnitInWords(kolibra::pages::NameOf(item.text));
  }
  return kChosenUnit;
}

}  // namespace

void TForm1::DescribeUnits() {
  // A unit box sits before its entry in the Tab order on one page and after it on another: each
  // entry's description names the unit the page counts it in now, so that a screen reader can
  // tell it where the value is typed. The unit boxes are spoken by their units in words.
  for (const FormulaPage& page : pages_) {
    const kolibra::pages::PageControls& c = page.controls;
    const std::pair<QLineEdit*, QComboBox*> entries[] = {{c.first, c.first_unit}, {c.second, c.second_unit}};
    const kolibra::pages::UnitBox* rows[] = {c.row->first_unit, c.row->second_unit};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
      QLineEdit* entry = entries[i].first;
      QComboBox* box = entries[i].second;
      if (!entry || !box || !rows[i]) continue;
      kolibra::app::SpeakUnitsInWords(*box);
      const QString pattern = entry->accessibleDescription();
      const auto describe = [entry, box, row = rows[i], pattern] {
        QString description = pattern;
        entry->setAccessibleDescription(description.replace(kChosenUnit, UnitNow(*box, *row)));
      };
      describe();
      connect(box, &QComboBox::currentIndexChanged, this, describe);
    }
  }
}

void TForm1::FormCreate() {
  ui_->PageControl1->setCurrentIndex(0);
  ui_->PageControl2->setCurrentIndex(0);
}

void TForm1::Button1Click() { CalculatePageOfButton(ui_->Button1); }
void TForm1::Button2Click() { CalculatePageOfButton(ui_->Button2); }
void TForm1::Button3Click() { CalculatePageOfButton(ui_->Button3); }

void TForm1::CalculatePageOfButton(const QPushButton* button) {
  for (const FormulaPage& page : pages_) {
    // A screen reader speaks a changed text only in the field that has the focus: the result is
    // announced, whichever key or click ran the page.
    if (page.button == button && kolibra::pages::Calculate(page.controls, settings_)) {
      QLineEdit& result = *page.controls.result;
      kolibra::app::Announce(result, kolibra::app::ResultAnnouncement(result, result.text()));
    }
  }
}

const TForm1::FormulaPage* TForm1::PageOf(const QWidget* control) const {
  for (const QWidget* w = control; w && w != this; w = w->parentWidget()) {
    for (const FormulaPage& page : pages_) {
      if (w == page.sheet) return &page;
    }
  }
  return nullptr;
}

void TForm1::showEvent(QShowEvent* event) {
  // The native window exists now and is not yet mapped: the frame hint reaches the window
  // manager before the window does.
  if (!event->spontaneous() && windowHandle()) {
    kolibra::desktop::OfferMoveAndCloseOnly(*windowHandle());
    if (!watching_screen_) {
      watching_screen_ = true;
      connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
        WatchScreen(screen);
        KeepOnScreen();
      });
      WatchScreen(windowHandle()->screen());
    }
  }
  QWidget::showEvent(event);
}

void TForm1::WatchScreen(QScreen* screen) {
  disconnect(screen_area_changed_);
  if (screen) screen_area_changed_ = connect(screen, &QScreen::availableGeometryChanged, this, &TForm1::KeepOnScreen);
}

void TForm1::KeepOnScreen() {
  const QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr;
  if (!screen || !isVisible()) return;
  // A screen made smaller while the window is open (a resolution changed, a monitor swapped, a
  // panel added) may leave the frame partly outside it: the frame is moved back in as far as it
  // fits, and where it is larger, its top-left corner is kept in, with the title bar.
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  const QPoint to(std::max(std::min(frame.x(), area.x() + area.width() - frame.width()), area.x()),
                  std::max(std::min(frame.y(), area.y() + area.height() - frame.height()), area.y()));
  if (to != frame.topLeft()) move(to);
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) settings_ = kolibra::desktop::ReadSystemSettings();
  QWidget::changeEvent(event);
}

bool TForm1::nativeEvent(const QByteArray& event_type, void* message, qintptr* result) {
  // Windows announces a change of the regional settings to each top-level window, and Qt turns
  // it into no event of its own.
  if (kolibra::desktop::AnnouncesSettingsChange(event_type, message))
    settings_ = kolibra::desktop::ReadSystemSettings();
  return QWidget::nativeEvent(event_type, message, result);
}

int TForm1::ShownPage() const {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    // Visible to the window rather than on screen, so that this holds before the window is shown.
    if (pages_[i].sheet->isVisibleTo(this)) return static_cast<int>(i);
  }
  return 0;
}

void TForm1::FocusShownPage() {
  QLineEdit* entry = pages_[static_cast<std::size_t>(ShownPage())].firstEntry();
  kolibra::pages::FocusWithTextSelected(*entry, Qt::TabFocusReason);
}

void TForm1::StepPage(int step) {
  const int count = static_cast<int>(pages_.size());
  const FormulaPage& page = pages_[static_cast<std::size_t>((ShownPage() + step + count) % count)];
  TurnUp(page.sheet);
  FocusShownPage();
}

bool TForm1::CalculatePageOf(const QWidget* control) {
  const FormulaPage* page = PageOf(control);
  if (!page) return false;
  // Through the same guard as the buttons, so that a fault reaches the error dialog.
  kolibra::app::Guarded([this, handler = page->handler] { (this->*handler)(); })();
  return true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Such a key types nothing into an entry field or a unit box's text.
    if (TypesWithAltOrMeta(*key) && (qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched)))
      return true;
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && watched->isWidgetType()) {
      // A held key repeats; one press is one calculation.
      if (key->isAutoRepeat()) return true;
      // A push button outside a dialog ignores Enter; here it presses the button, as Space does.
      if (auto* button = qobject_cast<QPushButton*>(watched)) {
        button->click();
        return true;
      }
      if (CalculatePageOf(static_cast<QWidget*>(watched))) return true;
    }
  }
  // An entry field that receives the focus selects its whole text; a mouse click places the
  // caret as usual. Selected here, before the field's own focus handling, which keeps a selection
  // (and itself selects everything only for Tab): the focus tests of tform1_test and
  // keyboard_access_test fail should a later Qt clear it there.
  if (event->type() == QEvent::FocusIn) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason) {
      if (auto* field = qobject_cast<QLineEdit*>(watched)) kolibra::pages::FocusWithTextSelected(*field, reason);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::CentreOnPrimaryScreen() {
  const QScreen* screen = QApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  QPoint position(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
  // Centred on the whole screen, the frame may still reach under a panel or past the screen's
  // edge (a small screen, a large scale factor), and the title bar with its close box out of
  // reach: it is moved into the area the desktop's panels leave free, and where it is larger than
  // that area, its top-left corner is kept there.
  const double ratio = screen->devicePixelRatio();
  const QMargins frame = kolibra::desktop::ExpectedFrame(kWindowFlags);
  const double frame_width = std::ceil(kClientWidth * ratio) + frame.left() + frame.right();
  const double frame_height = std::ceil(kClientHeight * ratio) + frame.top() + frame.bottom();
  const QRect available = screen->availableGeometry();
  // The last position, in window pixels, at which the frame's far edge is still inside the area.
  const auto last = [ratio](int area_end, double frame_device_pixels) {
    return static_cast<int>(std::floor((area_end * ratio - frame_device_pixels) / ratio + 1e-9));
  };
  position.setX(std::max(std::min(position.x(), last(available.x() + available.width(), frame_width)), available.x()));
  position.setY(
      std::max(std::min(position.y(), last(available.y() + available.height(), frame_height)), available.y()));
  move(position);
}
