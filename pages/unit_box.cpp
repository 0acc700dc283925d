#include "pages/unit_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>

namespace kolibra::pages {

int ItemNamedBy(const QComboBox& box, const QString& text) {
  const QString named = text.trimmed();
  for (int i = 0; i < box.count(); ++i) {
    if (named.compare(box.itemText(i).trimmed(), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

namespace {

// The box whose index FollowText is changing: the texts written meanwhile are its own, not edits.
const QComboBox* following = nullptr;

void FollowText(QComboBox& box) {
  QLineEdit* edit = box.lineEdit();
  if (!edit || following == &box) return;
  const QString text = edit->text();
  const int named = ItemNamedBy(box, text);
  if (named == box.currentIndex()) return;
  const int cursor = edit->cursorPosition();
  const int start = edit->selectionStart();
  const int length = edit->selectionLength();
  // Selecting writes the item's text (or, for -1, nothing) into the line edit; what the user typed
  // is put back.
  following = &box;
  box.setCurrentIndex(named);
  const bool rewritten = edit->text() != text;
  if (rewritten) edit->setText(text);
  following = nullptr;
  if (!rewritten) return;
  if (start < 0 || length == 0) {
    edit->setCursorPosition(cursor);
  } else if (cursor == start) {
    edit->setSelection(start + length, -length);  // selected backwards, the caret in front
  } else {
    edit->setSelection(start, length);
  }
}

}  // namespace

void KeepIndexWithText(QComboBox& box) {
  QObject::connect(&box, &QComboBox::editTextChanged, &box, [&box] { FollowText(box); });
  // When the focus leaves it, the toolkit shows a text that names an item but for its case as
  // the item's own; the same for one with blanks around it.
  if (QLineEdit* edit = box.lineEdit()) {
    QObject::connect(edit, &QLineEdit::editingFinished, &box, [&box] {
      const int index = box.currentIndex();
      if (index >= 0 && box.currentText() != box.itemText(index)) box.setEditText(box.itemText(index));
    });
  }
}

}  // namespace kolibra::pages
