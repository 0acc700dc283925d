#include "desktop/startup_watchdog.h"

namespace kolibra::desktop {

// Windows' start-up waits on no session services of this kind: nothing to watch.
struct StartupWatchdog::Watch {};

StartupWatchdog::StartupWatchdog(SessionEnvironment, Refuse) {}
StartupWatchdog::~StartupWatchdog() = default;
void StartupWatchdog::Stop() {}
SessionEnvironment StartupWatchdog::FromProcess() { return {}; }

}  // namespace kolibra::desktop
