// Application-wide set-up shared by the program's entry and the tests.
#pragma once

#include <QFont>
#include <QString>

class QApplication;

namespace kolibra::app {

// The application title: the executable's file name without its extension (up to the last ".").
QString ApplicationTitle(const QString& executable_path);

// The free font that stands in for "Microsoft Sans Serif", the window's design font.
inline constexpr const char* kSubstituteFontFamily = "Liberation Sans";

// The window's design font, "Microsoft Sans Serif" at the given pixel height, which start-up
// maps to the substitute.
QFont DesignFont(int pixel_height, bool bold);

// Application-wide set-up, once per process before the main window is built, by the program's
// entry and by the test fixture: the title, the toolkit's German texts, the icon, the style and
// its light palette (kept whatever the desktop's palette), the font substitute and the
// application font.
void InitApplication(QApplication& application, const QString& title);

}  // namespace kolibra::app
