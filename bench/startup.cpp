// Start-up bench: runs two programs in turn under a private Xvfb and, for each run, measures the
// time from exec until the program's top-level window is viewable, its memory at that moment, and
// how it ends after a WM_DELETE_WINDOW. Prints rows of the bench table on stdout.
//
//   startup_bench [--runs N] [--warmups N] PROGRAM REFERENCE
//
// The map is seen as an X event: the harness selects SubstructureNotify on the root window (no
// window manager runs, so top-level windows are the root's children) and blocks in poll() on the
// X connection and on a pidfd of the child; it never sleeps to poll.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/table.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The children's private runtime directory, removed on every way out.
std::string runtime_dir;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "startup_bench: %s\n", message.c_str());
  if (!runtime_dir.empty()) rmdir(runtime_dir.c_str());
  std::exit(1);
}

int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Waits until `fd` is readable or `timeout_ms` passes; false on timeout.
bool WaitReadable(int fd, int timeout_ms) {
  pollfd entry{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeout_ms);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) Fail(std::string("poll: ") + std::strerror(errno));
  }
}

// A private X server; -displayfd lets it pick a free display and tells us when it accepts clients.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe2 failed");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) Fail("fork failed");
    if (pid_ == 0) {
      // The server ends with the harness, also when the harness fails and exits early.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    if (!WaitReadable(fds[0], 20000)) Fail("Xvfb did not start within 20 s");
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) Fail("Xvfb did not start (is the package xvfb installed?)");
    display_ = ":" + number;
  }
  ~Xvfb() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Sample {
  double map_ms = 0;
  double rss_mib = 0;
  double pss_mib = 0;
  double exit_ms = 0;
  int exit_code = 0;
};

// One of a sample's measures, for the table's rows.
using SampleField = double Sample::*;

// The value in kB of the line "key: value kB" in a /proc file, as MiB.
double ProcMebibytes(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
      return std::strtod(line.c_str() + key.size() + 1, nullptr) / 1024.0;
    }
  }
  Fail("no " + key + " in " + path);
}

class Harness {
 public:
  explicit Harness(const std::string& display) : display_(display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) Fail("cannot connect to Xvfb at " + display);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    wm_protocols_ = Atom("WM_PROTOCOLS");
    wm_delete_window_ = Atom("WM_DELETE_WINDOW");
    net_wm_pid_ = Atom("_NET_WM_PID");
    xcb_flush(connection_);

    // The children see only this display, whatever the caller's session is.
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry(*variable);
      if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
          entry.starts_with("QT_QPA_PLATFORM=") || entry.starts_with("XAUTHORITY=") ||
          entry.starts_with("XDG_RUNTIME_DIR=")) {
        continue;
      }
      environment_.push_back(entry);
    }
    char runtime[] = "/tmp/kolibra-bench-XXXXXX";  // private, as a session's XDG_RUNTIME_DIR is
    if (mkdtemp(runtime) == nullptr) Fail("mkdtemp failed");
    runtime_dir = runtime;
    environment_.push_back("XDG_RUNTIME_DIR=" + runtime_dir);
    environment_.push_back("DISPLAY=" + display);
    environment_.emplace_back("QT_QPA_PLATFORM=xcb");
  }
  ~Harness() {
    xcb_disconnect(connection_);
    rmdir(runtime_dir.c_str());
    runtime_dir.clear();
  }

  std::optional<Sample> Run(const std::string& program) {
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection_)) std::free(stale);

    std::vector<char*> envp;
    for (std::string& entry : environment_) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};

    Sample sample;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) Fail("cannot start " + program);
    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) Fail("pidfd_open failed");

    const xcb_window_t window = AwaitViewable(pid, pidfd, start, sample);
    if (window == XCB_WINDOW_NONE) {
      std::fprintf(stderr, "startup_bench: %s showed no window\n", program.c_str());
      Reap(pid, pidfd, 5000);
      return std::nullopt;
    }
    // Held still while its memory is read, so that the first paint (a backing store of about
    // 2.7 MiB) does not land in some readings and not in others.
    kill(pid, SIGSTOP);
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    sample.rss_mib = ProcMebibytes("/proc/" + std::to_string(pid) + "/status", "VmRSS");
    sample.pss_mib = ProcMebibytes("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss");
    kill(pid, SIGCONT);

    // Let the first frame be painted, so that the exit time is the time to close alone.
    WaitReadable(pidfd, 150);
    SendDelete(window);
    const Clock::time_point close = Clock::now();
    const std::optional<int> code = Reap(pid, pidfd, 10000);
    sample.exit_ms = MillisecondsSince(close);
    if (!code) {
      std::fprintf(stderr, "startup_bench: %s did not exit within 10 s of WM_DELETE_WINDOW\n", program.c_str());
      return std::nullopt;
    }
    sample.exit_code = *code;
    return sample;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    const auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    if (reply == nullptr) Fail(std::string("cannot intern ") + name);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
  }

  bool Viewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
  }

  bool OwnedBy(xcb_window_t window, pid_t pid) {
    const auto cookie = xcb_get_property(connection_, 0, window, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    bool owned = false;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
      owned = *static_cast<const uint32_t*>(xcb_get_property_value(reply)) == static_cast<uint32_t>(pid);
    }
    std::free(reply);
    return owned;
  }

  // Blocks until a top-level window of `pid` is viewable; records the time and returns the window.
  xcb_window_t AwaitViewable(pid_t pid, int pidfd, Clock::time_point start, Sample& sample) {
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        const bool top_level = mapped && map->event == root_ && map->override_redirect == 0;
        const xcb_window_t window = top_level ? map->window : xcb_window_t{XCB_WINDOW_NONE};
        std::free(event);
        if (window == XCB_WINDOW_NONE) continue;
        const double elapsed = MillisecondsSince(start);
        if (OwnedBy(window, pid) && Viewable(window)) {
          sample.map_ms = elapsed;
          return window;
        }
      }
      if (xcb_connection_has_error(connection_)) Fail("lost the connection to Xvfb");
      pollfd entries[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
      const int ready = poll(entries, 2, 20000);
      if (ready == 0) return XCB_WINDOW_NONE;
      if (ready < 0 && errno != EINTR) Fail("poll failed");
      if (entries[1].revents & POLLIN) return XCB_WINDOW_NONE;  // ended before showing a window
    }
  }

  void SendDelete(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wm_protocols_;
    message.data.data32[0] = wm_delete_window_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }

  // The exit code once the child ends within `timeout_ms`; otherwise kills it.
  static std::optional<int> Reap(pid_t pid, int pidfd, int timeout_ms) {
    const bool ended = WaitReadable(pidfd, timeout_ms);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pidfd);
    if (!ended) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string display_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t wm_protocols_ = XCB_ATOM_NONE;
  xcb_atom_t wm_delete_window_ = XCB_ATOM_NONE;
  xcb_atom_t net_wm_pid_ = XCB_ATOM_NONE;
  std::vector<std::string> environment_;
};

std::vector<double> Field(const std::vector<Sample>& samples, SampleField field) {
  std::vector<double> values;
  for (const Sample& sample : samples) values.push_back(sample.*field);
  return values;
}

std::vector<double> Ratios(const std::vector<Sample>& a, const std::vector<Sample>& b, SampleField field) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size(); ++i) ratios.push_back(a[i].*field / b[i].*field);
  return ratios;
}

std::string ExitCodes(const std::vector<Sample>& samples) {
  std::vector<int> codes;
  for (const Sample& sample : samples) {
    if (std::find(codes.begin(), codes.end(), sample.exit_code) == codes.end()) codes.push_back(sample.exit_code);
  }
  std::string text;
  for (const int code : codes) {
    const auto count =
        std::count_if(samples.begin(), samples.end(), [code](const Sample& s) { return s.exit_code == code; });
    if (!text.empty()) text += ", ";
    text += std::to_string(code) + " × " + std::to_string(count);
  }
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  int runs = 20;
  int warmups = 2;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--warmups" && i + 1 < argc) {
      warmups = std::max(0, std::atoi(argv[++i]));
    } else {
      programs.push_back(argument);
    }
  }
  if (programs.size() != 2) Fail("usage: startup_bench [--runs N] [--warmups N] PROGRAM REFERENCE");

  signal(SIGPIPE, SIG_IGN);
  Xvfb server;
  Harness harness(server.display());
  std::vector<Sample> program_samples;
  std::vector<Sample> reference_samples;
  // Pairs alternate which one goes first, so that neither always runs on a freshly idle machine.
  for (int i = 0; i < warmups + runs; ++i) {
    const bool program_first = i % 2 == 0;
    std::optional<Sample> first = harness.Run(programs[program_first ? 0 : 1]);
    std::optional<Sample> second = harness.Run(programs[program_first ? 1 : 0]);
    if (!first || !second) Fail("a run failed");
    if (i < warmups) continue;
    program_samples.push_back(program_first ? *first : *second);
    reference_samples.push_back(program_first ? *second : *first);
  }

  using kolibra::bench::Row;
  using kolibra::bench::Spread;
  const std::string runs_text = std::to_string(runs) + " runs";
  const auto row = [&](const std::string& measure, SampleField field, const char* unit, int digits,
                       const std::string& target, std::optional<double> limit) {
    const std::vector<double> ratios = Ratios(program_samples, reference_samples, field);
    Row(measure, Spread(Field(program_samples, field), digits) + unit,
        Spread(Field(reference_samples, field), digits) + unit, Spread(ratios, 2), target,
        limit ? std::optional<bool>(kolibra::bench::Median(ratios) <= *limit) : std::nullopt);
  };
  row("Start-up: exec → window viewable (" + runs_text + ")", &Sample::map_ms, " ms", 1, "≤ 1.10", 1.10);
  row("Start-up: VmRSS when viewable", &Sample::rss_mib, " MiB", 1, "≤ 1.05", 1.05);
  row("Start-up: Pss when viewable", &Sample::pss_mib, " MiB", 1, "", std::nullopt);
  row("Close: WM_DELETE_WINDOW → exit", &Sample::exit_ms, " ms", 1, "", std::nullopt);
  Row("Close: exit codes", ExitCodes(program_samples), ExitCodes(reference_samples), "", "", std::nullopt);
  return 0;
}
