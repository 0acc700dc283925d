// A unit box's selected index and its editable text always agree: the handlers read the index,
// the user reads the text.
#pragma once

class QComboBox;
class QString;

namespace kolibra::pages {

// The index of the item of `box` that `text` names (an item's whole text, ignoring case and the
// blanks around it), or -1 when it names none.
int ItemNamedBy(const QComboBox& box, const QString& text);

// From now on every change of the editable text of `box`, typed, pasted or set, selects the item
// the text names, or no item (-1, which the pages count in their base unit). The text stays as
// typed, caret and selection too, until the focus leaves the box: then a text that names an item
// shows as that item's own text. At once, on the edit itself: Enter or a click on the button right
// after typing computes with what the box shows, and a screen reader reads the same.
void KeepIndexWithText(QComboBox& box);

}  // namespace kolibra::pages
