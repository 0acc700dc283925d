#include "desktop/system_settings.h"

namespace kolibra::desktop {

entry::RegionalSettings ReadSystemSettings() { return SettingsOf(NumericLocaleFromEnvironment()); }

// A running process hears of no change but the application's LocaleChange.
bool AnnouncesSettingsChange(const QByteArray&, const void*) { return false; }

}  // namespace kolibra::desktop
