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

// The words a result is announced with: what it is (the field's accessible name) and its value.
QString ResultAnnouncement(const QWidget& result_field, const QString& value);

}  // namespace kolibra::app
