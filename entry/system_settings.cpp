/*
 * Derives the number separators from the environment's locale and keeps them in one static object,
 * which holds the defaults '.' and ',' until RefreshSystemSettings() first runs.
 */
#include "entry/system_settings.h"

#include <QString>
#include <QtGlobal>
#include <string>

namespace kolibra::entry {
namespace {

RegionalSettings& Current() {
  static RegionalSettings settings;
  return settings;
}

}  // namespace

QLocale NumericLocaleFromEnvironment() {
  QString name = qEnvironmentVariable("LC_ALL");
  if (name.isEmpty()) name = qEnvironmentVariable("LC_NUMERIC");
  if (name.isEmpty()) name = qEnvironmentVariable("LANG");
  // An unset variable and an empty one both read as empty; "C.UTF-8" is caught by the "C." prefix.
  if (name.isEmpty() || name == QLatin1String("C") || name.startsWith(QLatin1String("C.")) ||
      name == QLatin1String("POSIX")) {
    return QLocale::c();
  }
  return QLocale(name);
}

RegionalSettings SettingsOf(const QLocale& locale) {
  // ReduceSettings() takes views, so these strings must live until it returns.
  const std::u32string decimal = locale.decimalPoint().toStdU32String();
  const std::u32string group = locale.groupSeparator().toStdU32String();
  return ReduceSettings(decimal, group);
}

// A kept reference shows later refreshes, since the object is assigned in place.
const RegionalSettings& CurrentSettings() { return Current(); }

void RefreshSystemSettings() { Current() = SettingsOf(NumericLocaleFromEnvironment()); }


}  // namespace kolibra::entry
