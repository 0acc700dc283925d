// The system's regional settings as the program uses them, read in this one place.
#pragma once

#include <QLocale>

#include "entry/regional_settings.h"

namespace kolibra::pages {

// The locale the user's environment names for numbers: LC_ALL, else LC_NUMERIC, else LANG, as
// Qt's own system locale reads them on Unix; "C" when none is set. Read afresh on every call, so
// that a change announced while the program runs is seen (QLocale::system() would not see it).
QLocale NumericLocaleFromEnvironment();

// Reduces a locale's decimal and group separators to the program's two characters.
entry::RegionalSettings SettingsOf(const QLocale& locale);

// The settings the environment names now.
entry::RegionalSettings ReadSystemSettings();

}  // namespace kolibra::pages
