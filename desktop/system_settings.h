// The system's regional settings as the program uses them, read in this one place.
#pragma once

#include <QByteArray>
#include <QLocale>

#include "entry/regional_settings.h"

namespace kolibra::desktop {

// The locale the user's environment names for numbers: LC_ALL, else LC_NUMERIC, else LANG, as
// Qt's own system locale reads them on Unix; "C" when none is set. Read afresh on every call
// (QLocale::system() keeps what it read first).
QLocale NumericLocaleFromEnvironment();

// Reduces a locale's decimal and group separators to the program's two characters.
entry::RegionalSettings SettingsOf(const QLocale& locale);

// The settings in force now. On Windows the user's regional settings, the separators exactly as
// the user typed them in the control panel (GetLocaleInfoEx); elsewhere those of
// NumericLocaleFromEnvironment(). Both go through the same reduction.
entry::RegionalSettings ReadSystemSettings();

// Whether a native message of a top-level window announces that the regional settings have
// changed: on Windows WM_SETTINGCHANGE with "intl"; never on other systems, where a running
// process hears of no change but the application's LocaleChange.
bool AnnouncesSettingsChange(const QByteArray& event_type, const void* message);

}  // namespace kolibra::desktop
