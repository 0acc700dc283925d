#include "app/application.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>
#include <optional>

#include "app/accessibility.h"
#include "app/version.h"
#include "desktop/high_contrast.h"
#include "desktop/window_frame.h"

namespace kolibra::app {
namespace {

// Fusion with the page area of tab controls narrowed by 2 more pixels on the left and on the right,
// as the window's layout assumes (a 968 pixels wide tab control has a 960 pixels wide page).
// Outlined, it also draws the frames of fields, buttons, unit boxes, tabs and tab pages in the
// text colour: Fusion draws them in a shade of the window colour, which on a high-contrast
// scheme's black is black.
class KolibraStyle : public QProxyStyle {
 public:
  KolibraStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void SetOutlined(bool outlined) { outlined_ = outlined; }

  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_TabWidgetTabContents) rect.adjust(2, 0, -2, 0);
    return rect;
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_FrameLineEdit || element == PE_Frame || element == PE_PanelButtonCommand ||
        element == PE_FrameTabWidget)
      Outline(option, painter);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ComboBox) Outline(option, painter);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_TabBarTabShape) Outline(option, painter);
  }

 private:
  void Outline(const QStyleOption* option, QPainter* painter) const {
    if (!outlined_) return;
    painter->save();
    painter->setPen(option->palette.color(QPalette::WindowText));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }

  bool outlined_ = false;
};

// The look the window's layout describes, black text on light backgrounds, whatever palette the
// desktop offers: Fusion's light palette, written out, since the style's standardPalette() is the
// platform theme's where one is loaded (a dark GTK theme's, say), with every role of every colour
// group set, so that no role is filled in from a dark desktop palette. Fusion's selection blue is
// darkened so that the white selected text stands out from it by 5.4:1 (WCAG contrast) instead
// of 3.7:1.
QPalette LightPalette() {
  const QColor background(0xef, 0xef, 0xef);
  const QColor mid = background.darker(130);
  const QColor dark = background.darker(150);
  const QColor shadow = dark.darker(135);
  const QColor disabled_text(190, 190, 190);
  QColor placeholder(Qt::black);
  placeholder.setAlpha(128);
  QPalette palette(Qt::black, background, background.lighter(150), dark, mid, Qt::black, Qt::white);
  palette.setBrush(QPalette::Midlight, mid.lighter(110));
  palette.setBrush(QPalette::Button, background);
  palette.setBrush(QPalette::Shadow, shadow);
  palette.setBrush(QPalette::PlaceholderText, placeholder);
  for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
    palette.setBrush(QPalette::Disabled, role, disabled_text);
  }
  palette.setBrush(QPalette::Disabled, QPalette::Base, background);
  palette.setBrush(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
  palette.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
  palette.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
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

// The widget classes a platform theme gives palettes of their own (QApplication takes them from
// QPlatformTheme::palette() at start-up and on a theme change); they would win over the
// application's palette in the pages, the memo, the fields and the tabs.
constexpr const char* kThemedClasses[] = {
    "QToolButton",      "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
    "QMessageBoxLabel", "QTabBar",         "QLabel",    "QGroupBox",    "QMenu",       "QMenuBar",
    "QTextEdit",        "QTextControl",    "QLineEdit", "QComboBox",    "QToolTip",    "QWidget",
};

// Puts the program's palette back whenever the application's palette, or that of a widget class,
// changes while the program runs (a desktop switching to a dark theme, a platform theme setting
// its own). The palette is the system's high-contrast colours where the user has high contrast on
// (an accessibility need, which wins), with the style's frames outlined, else the light palette,
// dark desktop themes or not; chosen afresh on a theme change (high contrast turned on or off).
class PaletteKeeper : public QObject {
 public:
  PaletteKeeper(QApplication& application, KolibraStyle& style) : QObject(&application), style_(style) {
    Choose();
    Keep();
    application.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::ThemeChange) Choose();
    if (watched == qApp && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
      Keep();
    return QObject::eventFilter(watched, event);
  }

 private:
  void Choose() {
    const std::optional<QPalette> high_contrast = desktop::HighContrastPalette();
    palette_ = high_contrast.value_or(LightPalette());
    style_.SetOutlined(high_contrast.has_value());
  }

  void Keep() {
    if (QApplication::palette() != palette_) QApplication::setPalette(palette_);
    for (const char* widget_class : kThemedClasses) {
      if (QApplication::palette(widget_class) != palette_) QApplication::setPalette(palette_, widget_class);
    }
  }

  KolibraStyle& style_;
  QPalette palette_;
};

// A key held down answers no message box: its repeats are dropped before they reach the box, so
// that an Enter held since before the box appeared (a press of the page's button that runs on)
// does not close the rejection box unread, nor press OK in the error dialog unseen. Only a fresh
// press answers it.
class HeldKeyFilter : public QObject {
 public:
  explicit HeldKeyFilter(QApplication& application) : QObject(&application) { application.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
      return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // An X server repeats a held key as a release and a press with one timestamp; Qt marks them
    // as repeats only when the press is already queued as it reads the release, which a busy
    // program may miss.
    const bool repeat = key->isAutoRepeat() || (type != QEvent::KeyRelease && key->key() == released_key_ &&
                                                key->timestamp() == released_at_ && released_at_ != 0);
    if (type == QEvent::KeyRelease) {
      released_key_ = key->key();
      released_at_ = key->timestamp();
    }
    if (repeat && watched->isWidgetType() && qobject_cast<QMessageBox*>(static_cast<QWidget*>(watched)->window()))
      return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  int released_key_ = 0;
  quint64 released_at_ = 0;
};

}  // namespace

QString DesignFamily() {
  // Asked for by name, a family the system lacks makes the toolkit sort every installed font by
  // fontconfig's fallback rules before it tries a substitute, once per font the window uses.
  // Where the design font is missing, the substitute is asked for directly instead.
  static const QString family =
      QFontDatabase::families().contains(QLatin1String(kDesignFontFamily), Qt::CaseInsensitive)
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
  // installed icon theme, and decoding them at every start would cost time and memory. Windows has
  // no icon theme: there the executable's own large icon follows, for high scales.
  for (const int size : {16, 32, 48}) {
    // Read as PNG outright: guessing the format from the content would load and ask every image
    // format plugin installed (GIF, ICO, JPEG with its library) first.
    QImageReader reader(QStringLiteral(":/icons/kolibra-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  for (const QImage& image : desktop::LargeProgramIcons()) icon.addPixmap(QPixmap::fromImage(image));
  application.setWindowIcon(icon);
  // One style everywhere, so that the fixed layout looks the same on every desktop.
  auto* style = new KolibraStyle;
  QApplication::setStyle(style);           // the application takes ownership
  new PaletteKeeper(application, *style);  // owned by the application
  new HeldKeyFilter(application);          // owned by the application
  // After the application object, whose own accessible interfaces come second to these.
  InstallAccessibleInterfaces();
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
