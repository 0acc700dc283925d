#include "app/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>

#include "app/version.h"

namespace kolibra::app {
namespace {

// Fusion with the page area of tab controls narrowed by 2 more pixels on the left and on the right,
// as the window's layout assumes (a 968 pixels wide tab control has a 960 pixels wide page).
class KolibraStyle : public QProxyStyle {
 public:
  KolibraStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_TabWidgetTabContents) rect.adjust(2, 0, -2, 0);
    return rect;
  }
};

}  // namespace

QFont DesignFont(int pixel_height, bool bold) {
  QFont font(QStringLiteral("Microsoft Sans Serif"));
  font.setPixelSize(pixel_height);
  font.setBold(bold);
  font.setFixedPitch(false);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QString ApplicationTitle(const QString& executable_path) {
  const QString name = QFileInfo(executable_path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.left(dot) : name;
}

void InitApplication(QApplication& application, const QString& title) {
  application.setApplicationName(title);
  // The installed desktop entry's name; Wayland compositors match the window to it (icon, menu entry).
  application.setDesktopFileName(QString::fromLatin1(kAppId));
  QIcon icon;
  // The sizes a window manager shows in title bars and task lists; larger ones come from the
  // installed icon theme, and decoding them at every start would cost time and memory.
  for (const int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/icons/kolibra-%1.png").arg(size));
  application.setWindowIcon(icon);
  // One style everywhere, so that the fixed layout looks the same on every desktop.
  QApplication::setStyle(new KolibraStyle);  // the application takes ownership
  QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QString::fromLatin1(kSubstituteFontFamily));
  // The message boxes speak in the window's font too; and no second font family is loaded.
  QApplication::setFont(DesignFont(13, false));
}

}  // namespace kolibra::app
