#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSettings>
#include <QStringList>

#include "desktop/display_probe.h"

namespace kolibra::desktop {
namespace {

// The folder of the program's executable; Qt looks for plugins there too, once the application
// object exists.
QString ProgramFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return QFileInfo(QString::fromWCharArray(path, static_cast<qsizetype>(length))).absolutePath();
}

// Where Qt will look for plugins once the application object exists: the program's folder, the
// folders of QT_PLUGIN_PATH, and the plugin folder of the qt.conf beside the program (its Prefix
// relative to the program's folder, Plugins relative to Prefix), or Qt's own without one.
QStringList PluginFolders() {
  const QString program = ProgramFolder();
  QStringList folders{program};
  for (const QString& folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(';'), Qt::SkipEmptyParts))
    folders << folder;
  const QString configuration = program + QLatin1String("/qt.conf");
  if (QFileInfo::exists(configuration)) {
    QSettings settings(configuration, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Paths"));
    const QDir prefix(
        QDir(program).absoluteFilePath(settings.value(QStringLiteral("Prefix"), QStringLiteral(".")).toString()));
    folders << prefix.absoluteFilePath(settings.value(QStringLiteral("Plugins"), QStringLiteral("plugins")).toString());
  } else {
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  }
  return folders;
}

}  // namespace

// Windows has its one window system: nothing to ask.
bool ChoosesPlatform() { return false; }
DisplayAnswer ProbeWayland(const QByteArray&, const QByteArray&) { return DisplayAnswer::kAnswers; }
DisplayAnswer ProbeX11(const QByteArray&) { return DisplayAnswer::kAnswers; }
DisplayAnswer ExamineX11(const QByteArray&) { return DisplayAnswer::kAnswers; }

bool CanLoadPlatformPlugin(const QByteArray& qpa_platform) {
  QList<QByteArray> names;
  for (const QByteArray& entry : (qpa_platform.isEmpty() ? QByteArray("windows") : qpa_platform).split(';')) {
    if (!PlatformName(entry).isEmpty()) names << PlatformName(entry);
  }
  // As Qt finds a platform: a plugin in a "platforms" folder of its library paths whose metadata
  // lists the name, in any case.
  for (const QString& folder : PluginFolders()) {
    const QFileInfoList plugins =
        QDir(folder + QLatin1String("/platforms")).entryInfoList({QStringLiteral("*.dll")}, QDir::Files);
    for (const QFileInfo& plugin : plugins) {
      QPluginLoader loader(plugin.absoluteFilePath());
      const QJsonArray keys =
          loader.metaData().value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
      for (const auto& key : keys) {
        // Loaded once here, it stays loaded for Qt.
        if (names.contains(key.toString().toLower().toUtf8()) && loader.load()) return true;
      }
    }
  }
  return false;
}

}  // namespace kolibra::desktop
