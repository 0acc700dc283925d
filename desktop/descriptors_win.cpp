#include "desktop/descriptors.h"

namespace kolibra::desktop {

// Windows sets a process no limit on handles that a start-up could reach, and a closed standard
// handle is no number that a file opened later would take.
void PrepareDescriptors() {}

}  // namespace kolibra::desktop
