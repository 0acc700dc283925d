#include "app/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <utility>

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

// The look the window's layout describes, black text on light backgrounds, whatever palette the
// desktop offers: Fusion's own light palette with every role of every colour group set, so that
// no role is filled in from a dark desktop palette. Fusion's selection blue is darkened so that
// the white selected text stands out from it by 5.4:1 (WCAG contrast) instead of 3.7:1.
QPalette LightPalette() {
  QPalette palette = QApplication::style()->standardPalette();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, QColor(38, 112, 158));
    palette.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setBrush(g, r, palette.brush(g, r));
    }
  }
  return palette;
}

// Puts the light palette back whenever the application's palette changes while the program runs
// (a desktop switching to a dark theme, a platform theme setting its own).
class LightPaletteKeeper : public QObject {
 public:
  LightPaletteKeeper(QApplication& application, QPalette palette) : QObject(&application), palette_(std::move(palette)) {
    QApplication::setPalette(palette_);
    application.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && QApplication::palette() != palette_) {
      QApplication::setPalette(palette_);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPalette palette_;
};

}  // namespace

QString DesignFamily() {
  // Asked for by name, a family the system lacks makes the toolkit sort every installed font by
  // fontconfig's fallback rules before it tries a substitute, once per font the window uses.
  // Where the design font is missing, the substitute is asked for directly instead.
  static const QString family = QFontDatabase::families().contains(QLatin1String(kDesignFontFamily), Qt::CaseInsensitive)
                                    ? QString::fromLatin1(kDesignFontFamily)
                                    : QString::fromLatin1(kSubstituteFontFamily);
  return family;
}

QFont DesignFont(int pixel_height, bool bold) {
  QFont font(DesignFamily());
  font.setPixelSize(pixel_height);
  font.setBold(bold);
  font.setFixedPitch(false);
  font.setStyleHint(QFont::SansSerif);
#ifdef Q_OS_WIN
  // The substitute keeps the design font's text widths with its own advances only. Windows hints
  // it horizontally too, rounding each advance to whole pixels, which makes texts wider than the
  // layout's room for them; vertical hinting alone, as Linux does by default, keeps them.
  if (DesignFamily() != QLatin1String(kDesignFontFamily)) font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
  return font;
}

QString ApplicationTitle(const QString& executable_path) {
  const QString name = QFileInfo(executable_path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.left(dot) : name;
}

void InitApplication(QApplication& application, const QString& title) {
  application.setApplicationName(title);
  // The interface is German whatever the locale, the toolkit's own texts too (context menus, the
  // tab controls' scroll buttons). One catalogue, the toolkit's base module: nothing else is used.
  auto* toolkit_german = new QTranslator(&application);
  if (toolkit_german->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(toolkit_german);
  } else {
    delete toolkit_german;
  }
  // The installed desktop entry's name; Wayland compositors match the window to it (icon, menu entry).
  application.setDesktopFileName(QString::fromLatin1(kAppId));
  QIcon icon;
  // The sizes a window manager shows in title bars and task lists; larger ones come from the
  // installed icon theme, and decoding them at every start would cost time and memory.
  for (const int size : {16, 32, 48}) {
    // Read as PNG outright: guessing the format from the content would load and ask every image
    // format plugin installed (GIF, ICO, JPEG with its library) first.
    QImageReader reader(QStringLiteral(":/icons/kolibra-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  application.setWindowIcon(icon);
  // One style everywhere, so that the fixed layout looks the same on every desktop.
  QApplication::setStyle(new KolibraStyle);  // the application takes ownership
  new LightPaletteKeeper(application, LightPalette());  // owned by the application
  // The application font is the pages' 12 pixels. uic builds each tab page without a parent and
  // puts it into its tab control afterwards, so the controls on it are created in the application
  // font: in the page font they need no change of font later, and the throwaway document every
  // memo lays out as it is built needs no font of its own (a 13 pixel one would be loaded for it
  // alone). Windows that take no font from the main window, message boxes and context menus, show
  // its 13 pixels. One family throughout.
  QApplication::setFont(DesignFont(12, false));
  for (const char* window_class : {"QDialog", "QMenu"}) QApplication::setFont(DesignFont(13, false), window_class);
}

}  // namespace kolibra::app
