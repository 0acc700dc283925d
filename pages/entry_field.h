// Entry with rejection: how every page reads a number from one of its entry fields.
#pragma once

#include <Qt>
#include <optional>

#include "entry/regional_settings.h"

class QLineEdit;

namespace kolibra::pages {

// Shared by all pages; 56 characters, the last one a blank.
inline constexpr const char* kRejectionMessage = "Fehlerhafte Eingabe ! , bitte nur Zahlenwerte eintragen ";

// The number in `field` by TextToNumber under `settings`. On rejection the modal rejection box is
// shown, the focus goes back to `field` with its whole text selected, and std::nullopt tells the
// calling handler to end at once.
std::optional<double> ReadEntry(QLineEdit& field, const entry::RegionalSettings& settings);

// The rejection behaviour alone: the message box, then focus and selection on `field`.
void RejectEntry(QLineEdit& field);

// Gives `field` the keyboard focus with its whole text selected, ready to be typed over: the one
// way the window selects a field's text, whether the focus arrives by the keyboard, by a page
// switch or after a rejection. Also when the field had the focus already and gets no focus event.
void FocusWithTextSelected(QLineEdit& field, Qt::FocusReason reason);

// The field whose text FocusWithTextSelected is selecting at this moment, or null. That selection
// comes with the focus and is no news of its own: a screen reader reads it with the field.
const QLineEdit* FieldSelectingOnFocus();

// Keeps the undo history of `field` bounded. A line edit keeps every character it ever removed or
// inserted for undo; once the edits since the history began weigh more than kUndoBudget
// characters, the history starts afresh (text, caret and selection untouched). Typing and
// correcting a number stays far below the budget and remains undoable; a paste of a long text
// goes beyond it and cannot be undone.
inline constexpr int kUndoBudget = 4096;
void BoundUndoHistory(QLineEdit& field);

}  // namespace kolibra::pages
