#include "pages/entry_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "entry/text_to_number.h"

namespace kolibra::pages {
namespace {

// Characters removed plus characters inserted by the change from `before` to `after`, at least:
// the change read as one replacement between their common beginning and end, or, when a selection
// of `selected` characters was replaced, that selection and what took its place (a text pasted
// over the same text changes nothing visible but removes and inserts every character).
qsizetype EditSize(QStringView before, QStringView after, qsizetype selected) {
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype same = 0;
  while (same < shorter && before[same] == after[same]) ++same;
  qsizetype tail = 0;
  while (tail < shorter - same && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  return std::max(before.size() + after.size() - 2 * (same + tail), 2 * selected + after.size() - before.size());
}

// Weighs each change of the field's text and restarts its undo history when the weight passes
// the budget.
class UndoBudget : public QObject {
 public:
  explicit UndoBudget(QLineEdit& field)
      : QObject(&field), field_(field), text_(field.text()), selected_(field.selectionLength()) {
    connect(&field, &QLineEdit::textChanged, this, &UndoBudget::Changed);
    // Qt does not say whether an edit that replaces a selection announces the new text or the
    // lost selection first. A selection is taken as the one an edit replaces only while the text
    // is still the one last weighed, so either order counts the replaced selection.
    connect(&field, &QLineEdit::selectionChanged, this, [this] {
      if (field_.text() == text_) selected_ = field_.selectionLength();
    });
  }

 private:
  void Changed(const QString& text) {
    // No undo step left means the history was just cleared (the text was set, not edited).
    weight_ = field_.isUndoAvailable() ? weight_ + EditSize(text_, text, selected_) : 0;
    text_ = text;
    selected_ = field_.selectionLength();
    if (weight_ > kUndoBudget && !restart_pending_) {
      restart_pending_ = true;
      // Queued, so that it runs once the edit in progress has finished inside the field and
      // control is back in the event loop.
      QMetaObject::invokeMethod(this, &UndoBudget::Restart, Qt::QueuedConnection);
    }
  }

  void Restart() {
    restart_pending_ = false;
    weight_ = 0;
    const int cursor = field_.cursorPosition();
    const int start = field_.selectionStart();
    const int length = field_.selectionLength();
    // Setting the text clears the undo history (as QLineEdit documents); should it announce the
    // unchanged text, Changed finds no undo step and the weight stays 0.
    field_.setText(field_.text());
    if (start < 0 || length == 0) {
      field_.setCursorPosition(cursor);
    } else if (cursor == start) {
      field_.setSelection(start + length, -length);  // selected backwards, the caret in front
    } else {
      field_.setSelection(start, length);
    }
  }

  QLineEdit& field_;
  QString text_;
  qsizetype selected_ = 0;
  qsizetype weight_ = 0;
  bool restart_pending_ = false;
};

}  // namespace

std::optional<double> ReadEntry(QLineEdit& field, const entry::RegionalSettings& settings) {
  const QByteArray text = field.text().toUtf8();
  const auto value = entry::TextToNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                         settings.thousands_separator);
  if (!value) RejectEntry(field);
  return value;
}

void BoundUndoHistory(QLineEdit& field) { new UndoBudget(field); }  // owned by the field

namespace {

constexpr const char* kRejectionBoxName = "RejectionMessage";

// The rejection box, kept between rejections without its window-system window: a closed box is
// gone for a screen reader too, which lists every window the program has, shown or not.
class RejectionBox : public QMessageBox {
 public:
  explicit RejectionBox(QWidget* window)
      : QMessageBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), QString::fromUtf8(kRejectionMessage),
                    QMessageBox::NoButton, window) {
    setObjectName(QLatin1String(kRejectionBoxName));
    setTextFormat(Qt::PlainText);
    ok_ = addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    setEscapeButton(ok_);
  }
  void Show() {
    setDefaultButton(ok_);
    exec();
  }
  void ReleaseWindow() { destroy(); }

 private:
  QPushButton* ok_;
};

}  // namespace

void RejectEntry(QLineEdit& field) {
  // One box per window, shown again for each rejection. A new box would have a new palette each
  // time, under which the style caches its drawings of the box's button anew: the toolkit's pixmap
  // cache filled up to its limit (10 MiB), and its list of keys went on growing by half a kilobyte
  // a box for as long as the program ran.
  QWidget* window = field.window();
  auto* found = window->findChild<QMessageBox*>(QLatin1String(kRejectionBoxName), Qt::FindDirectChildrenOnly);
  QPointer<RejectionBox> kept = found ? static_cast<RejectionBox*>(found) : new RejectionBox(window);
  if (kept->isVisible()) {
    // A rejection while the box is open (a screen reader may press a button behind it) gets a box
    // of its own, which goes when answered.
    RejectionBox(window).Show();
  } else {
    kept->Show();
    if (kept) kept->ReleaseWindow();
  }
  // The main window gets the keyboard back from the closed box before the field takes the focus.
  field.window()->activateWindow();
  FocusWithTextSelected(field, Qt::OtherFocusReason);
}

namespace {
const QLineEdit* selecting_on_focus = nullptr;
}  // namespace

void FocusWithTextSelected(QLineEdit& field, Qt::FocusReason reason) {
  if (!field.hasFocus()) field.setFocus(reason);
  const QLineEdit* outer = std::exchange(selecting_on_focus, &field);
  field.selectAll();
  selecting_on_focus = outer;
}

const QLineEdit* FieldSelectingOnFocus() { return selecting_on_focus; }

}  // namespace kolibra::pages
