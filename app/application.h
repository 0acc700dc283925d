// Application-wide set-up shared by the program's entry and the tests.
#pragma once

#include <QFont>
#include <QString>

class QApplication;

namespace kolibra::app {

// The application title: the executable's file name without its extension (up to the last ".").
QString ApplicationTitle(const QString& executable_path);

// The window's design font, and the free font, metric-compatible, that stands in for it.
inline constexpr const char* kDesignFontFamily = "Microsoft Sans Serif";
inline constexpr const char* kSubstituteFontFamily = "Liberation Sans";

// The family the window's fonts use: the design font where it is installed, else the substitute.
// Needs the application object.
QString DesignFamily();

// The window's design font at the given pixel height, in DesignFamily().
QFont DesignFont(int pixel_height, bool bold);

// Application-wide set-up, once per process before the main window is built, by the program's
// entry and by the test fixture: the title, the toolkit's German texts, the icon, the style and
// its light palette (kept whatever the desktop's or its platform theme's palettes), message boxes
// that a held key does not answer, and the application fonts: the pages'
// 12 pixels, and the window's 13 pixels for dialogs and context menus.
void InitApplication(QApplication& application, const QString& title);

}  // namespace kolibra::app
