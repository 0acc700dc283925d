/*
 * Answers nullopt unconditionally, without querying the desktop or touching any state.
 */
#include "desktop/high_contrast.h"

namespace kolibra::desktop {

std::optional<QPalette> HighContrastPalette() { return std::nullopt; }

}  // namespace kolibra::desktop
