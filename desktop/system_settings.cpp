/*
 * Turns the environment's locale name into a QLocale and a QLocale's separators into the program's
 * settings; neither function keeps anything between calls.
 */
#include "desktop/system_settings.h"

#include <QString>

namespace kolibra::desktop {

QLocale NumericLocaleFromEnvironment() {
  // A variable that is set but empty counts as unset, so the next one decides.
  QString name = qEnvironmentVariable("LC_ALL");
  if (name.isEmpty()) name = qEnvironmentVariable("LC_NUMERIC");
  if (name.isEmpty()) name = qEnvironmentVariable("LANG");
  // "C.UTF-8" is caught by its "C." prefix.
  if (name.isEmpty() || name == QLatin1String("C") || name.startsWith(QLatin1String("C.")) ||
      name == QLatin1String("POSIX")) {
    return QLocale::c();
  }
  return QLocale(name);
}

entry::RegionalSettings SettingsOf(const QLocale& locale) {
  const std::u32string decimal = locale.decimalPoint().toStdU32String();
  const std::u32string group = locale.groupSeparator().toStdU32String();
  return entry::ReduceSettings(decimal, group);
}

}  // namespace kolibra::desktop
