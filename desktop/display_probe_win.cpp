#include "desktop/display_probe.h"

namespace kolibra::desktop {

// Windows has its one window system: nothing to ask.
DisplayAnswer ProbeWayland(const QByteArray&, const QByteArray&) { return DisplayAnswer::kAnswers; }
DisplayAnswer ProbeX11(const QByteArray&) { return DisplayAnswer::kAnswers; }
DisplayAnswer ExamineX11(const QByteArray&) { return DisplayAnswer::kAnswers; }

}  // namespace kolibra::desktop
