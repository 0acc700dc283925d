#include "app/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

#include "entry/system_settings.h"

namespace kolibra::app {

QString ApplicationTitle(const QString& executable_path) {
  const QString name = QFileInfo(executable_path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.left(dot) : name;
}

void InitApplication(QApplication& application, const QString& title) {
  application.setApplicationName(title);
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 256}) icon.addFile(QStringLiteral(":/icons/kolibra-%1.png").arg(size));
  application.setWindowIcon(icon);
  // One style everywhere, so that the fixed layout looks the same on every desktop.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(fusion);
  QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QString::fromLatin1(kSubstituteFontFamily));
  entry::RefreshSystemSettings();
}

}  // namespace kolibra::app
