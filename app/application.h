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

// Sets the title and the icon, then prepares the toolkit.
void InitApplication(QApplication& application, const QString& title);

// Once per process: the style, the font substitute and the application font, and the first
// reading of the regional settings. The main window calls it too, so that a window built by a
// host other than the program's own entry looks and reads numbers the same.
void PrepareToolkit();

}  // namespace kolibra::app
