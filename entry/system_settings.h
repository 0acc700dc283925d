// The system's regional settings as the program uses them, read in this one place.
#pragma once

#include <QLocale>

#include "entry/regional_settings.h"

namespace kolibra::entry {

// The locale the user's environment names for numbers: LC_ALL, else LC_NUMERIC, else LANG, as
// Qt's own system locale reads them on Unix; "C" when none is set. Read afresh on every call, so
// that a change announced while the program runs is seen.
QLocale NumericLocaleFromEnvironment();

// Reduces a locale's decimal and group separators to the program's two characters.
RegionalSettings SettingsOf(const QLocale& locale);

// The settings in force: read at start and again whenever the system announces a change.
const RegionalSettings& CurrentSettings();
void RefreshSystemSettings();

}  // namespace kolibra::entry
