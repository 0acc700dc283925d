// What a screen reader is told beyond Qt's own accessible interfaces: the window as a frame, each
// tab page as a named page tab, the unit boxes by their names, the line edits' text with attribute
// runs that cover it, and the results announced as they appear.
#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace kolibra::app {

// Readies the accessibility for a screen reader that starts later than Kolibra; before the
// application object exists.
void PrepareAccessibility();

// Has the list of `box` report a focused item only while it is shown.
void ShowItemFocusOnlyInPopup(QComboBox& box);

// Installs the window's accessible interfaces in front of Qt's own; once, after the application
// object exists.
void InstallAccessibleInterfaces();

// Has `message` spoken by a screen reader, once, without moving the focus: through Qt's
// announcement event where Qt has one (6.8 and later), else as a notification that appears in
// `source`'s window.
void Announce(QWidget& source, const QString& message);

// A unit box's item as a screen reader speaks it: the unit in words, without its symbol
// ("[dm^2] ; Quadrat-Dezimeter" gives "Quadrat-Dezimeter"); a text without ";" is kept whole.
QString UnitInWords(const QString& item);

// Has each item of `box` spoken in those words; what the box shows stays as it is.
void SpeakUnitsInWords(QComboBox& box);

// The words a result is announced with: what it is (the field's accessible name) and its value.
QString ResultAnnouncement(const QWidget& result_field, const QString& value);

}  // namespace kolibra::app
