// What the run asks of a POSIX host: its local time of day, whether a terminal started
// it, and an error box that ends with the program.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "desktop/session.h"

namespace {

volatile sig_atomic_t BoxCode;
volatile pid_t BoxOwner;  // set while a box is up: its process is forked from us

void EndWithBoxCode(int) { _exit(BoxCode); }

// In the process SDL forks to show the box: it dies with the program, and holds none
// of its output open, so that nobody waiting for that output waits for the box.
void InBoxProcess() {
  if (BoxOwner == 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != BoxOwner) _exit(1);  // the program ended before the line above
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  close(null);
}

}  // namespace

uint32_t LocalTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

// A desktop menu gives none of the three standard streams a terminal.
bool StartedFromTerminal() {
  return isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO);
}

bool HostShowErrorBox(const char* text, int code) {
  static bool hooked = pthread_atfork(nullptr, nullptr, InBoxProcess) == 0;
  (void)hooked;
  std::fflush(stdout);
  std::fflush(stderr);
  BoxCode = code;
  // SDL waits for its box process and retries when a signal interrupts the wait: end
  // from the handler, and the box process follows.
  struct sigaction end {}, oldTerm {}, oldInt {};
  end.sa_handler = EndWithBoxCode;
  sigemptyset(&end.sa_mask);
  sigaction(SIGTERM, &end, &oldTerm);
  sigaction(SIGINT, &end, &oldInt);
  BoxOwner = getpid();
  bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Steinkette", text, nullptr) == 0;
  BoxOwner = 0;
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
  return shown;
}
