// A bound on the whole start-up, Qt's own connections included: the X server or compositor, the
// session bus, the accessibility bus, the session manager, the input method. A thread watches
// the process; where it has been waiting rather than working for longer than the service it
// waits on may take (session_services.h), it ends the start-up with the line that names that
// service, or says that the desktop session does not answer.
//
// Waiting and working are told apart by the process itself, not by the clock: the process's
// processor time (all its threads) and each thread's state. A stretch of the start-up counts as
// waiting only while no thread runs or is ready to run, none is in the kernel on a disk or the
// like (uninterruptible), and the process used less than a tenth of the stretch's processor
// time; a stretch of work takes back ten of waiting. A start-up that parses a huge font
// configuration for 40 s, or one that a loaded machine lets run only now and then, is working
// all along.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "desktop/session_services.h"

namespace kolibra::desktop {

class StartupWatchdog {
 public:
  // Called from the watchdog's thread with the line; ends the process (never returns).
  using Refuse = std::function<void(const QString& line)>;

  // Starts watching the process (the caller's thread is the start-up's). `environment` names
  // where the services listen; the accessibility bus named on the X root window is read only
  // when it is needed.
  StartupWatchdog(SessionEnvironment environment, Refuse refuse);
  ~StartupWatchdog();  // Stop()
  StartupWatchdog(const StartupWatchdog&) = delete;
  StartupWatchdog& operator=(const StartupWatchdog&) = delete;

  // The start-up is over: the thread ends, nothing more is watched.
  void Stop();

  // The environment of the running process, as the start-up's libraries will read it.
  static SessionEnvironment FromProcess();

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace kolibra::desktop
