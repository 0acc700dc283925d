// The descriptors a start-up finds. A standard one left closed (`Kolibra 2>&-`) would be taken by
// the next file opened, which would then receive what is written to it. And under a low limit on
// open files (`ulimit -n`) each thread Qt starts needs a descriptor for its event loop, and GLib
// ends the process (SIGTRAP, in English) where it cannot get one.
#pragma once

namespace kolibra::desktop {

// The descriptors Kolibra needs free besides stdin, stdout and stderr: its copy of stderr while
// it starts (StartupCapture), the connections to the X server and the session bus, the event
// loops of the main thread, of Qt's X event reader and of its D-Bus connection, one drawing thread,
// and the files Qt and fontconfig open one inside another as they start and as the first key is
// pressed. With one fewer, a session bus takes the room of the keyboard's compose table.
inline constexpr int kStartupDescriptors = 7;

// First thing in main, before anything opens a descriptor. Opens stdin, stdout and stderr on
// /dev/null where they are closed. Where the limit on open files leaves fewer than
// kStartupDescriptors free, ends the process with status 1 and one line on stderr that names the
// limit and what Kolibra needs. Where it leaves too few for Qt's drawing threads besides what the
// window needs, Qt draws on the main thread (Qt 6.4: one drawing thread at most): the threads
// share out the filling of large areas, which Kolibra's window paints in milliseconds either way.
void PrepareDescriptors();

}  // namespace kolibra::desktop
