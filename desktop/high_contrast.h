// The user's high-contrast setting, an accessibility need that wins over the program's own light
// look.
#pragma once

#include <QPalette>
#include <optional>

namespace kolibra::desktop {

// The system's high-contrast colours as a palette with every role of every colour group set,
// where the user has high contrast on; nullopt where it is off or the system cannot tell. Read
// afresh on every call.
//
// On Windows: on where SystemParametersInfo(SPI_GETHIGHCONTRAST) says so; where that call reports
// the feature unavailable (wine answers it so, whatever the setting), the setting as Windows
// stores it, the flags of HKCU\Control Panel\Accessibility\HighContrast. The colours are the
// scheme's, GetSysColor's. Elsewhere always nullopt: the toolkit (Qt 6.4 and 6.8 on Linux)
// exposes no desktop's contrast setting.
std::optional<QPalette> HighContrastPalette();

}  // namespace kolibra::desktop
