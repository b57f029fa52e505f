// Preloaded (LD_PRELOAD) into the runner by end-to-end tests. It records the calls that
// decide whether a written file survives a crash, and can hold a rename on a test's
// word, so that copies of the program can be stepped through a race one by one.
//   STEINKETTE_CALLS_LOG    appends "pid call path [path] result" lines to this file
//   STEINKETTE_RENAME_GATE  a directory: before its first rename the process creates
//                           held.PID there, then waits until go.PID exists (60 s at most)
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The log is written by system calls, never through the calls this file stands in for.
void Record(const char* format, ...) {
  const char* log = std::getenv("STEINKETTE_CALLS_LOG");
  if (log == nullptr) return;
  int saved = errno;
  char line[9000];
  int n = std::snprintf(line, sizeof line, "%ld ", static_cast<long>(getpid()));
  va_list args;
  va_start(args, format);
  n += std::vsnprintf(line + n, sizeof line - static_cast<size_t>(n) - 1, format, args);
  va_end(args);
  if (n > static_cast<int>(sizeof line) - 2) n = sizeof line - 2;
  line[n++] = '\n';
  int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (fd >= 0) {
    syscall(SYS_write, fd, line, static_cast<size_t>(n));
    syscall(SYS_close, fd);
  }
  errno = saved;
}

// The file a descriptor names ("" for none); regular files only.
bool PathOf(int fd, char* out, size_t size) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, out, size - 1);
  if (n < 0) return false;
  out[n] = 0;
  return true;
}

void RecordOnFile(const char* call, int fd, long result) {
  char path[4096];
  if (PathOf(fd, path, sizeof path)) Record("%s %s %ld", call, path, result);
}

void WaitAtGate() {
  static bool passed;
  const char* gate = std::getenv("STEINKETTE_RENAME_GATE");
  if (gate == nullptr || passed) return;
  passed = true;
  char held[4096], go[4096];
  std::snprintf(held, sizeof held, "%s/held.%ld", gate, static_cast<long>(getpid()));
  std::snprintf(go, sizeof go, "%s/go.%ld", gate, static_cast<long>(getpid()));
  int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, held, O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (fd >= 0) syscall(SYS_close, fd);
  for (int i = 0; i < 6000 && access(go, F_OK) != 0; ++i) {
    timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t size) {
  static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  ssize_t result = next(fd, bytes, size);
  if (fd > 2) RecordOnFile("write", fd, static_cast<long>(result));
  return result;
}

int fsync(int fd) {
  static auto next = Next<int (*)(int)>("fsync");
  int result = next(fd);
  RecordOnFile("fsync", fd, result);
  return result;
}

int fdatasync(int fd) {
  static auto next = Next<int (*)(int)>("fdatasync");
  int result = next(fd);
  RecordOnFile("fdatasync", fd, result);
  return result;
}

int flock(int fd, int operation) {
  static auto next = Next<int (*)(int, int)>("flock");
  int result = next(fd, operation);
  int error = errno;
  char path[4096];
  if (PathOf(fd, path, sizeof path)) Record("flock %s %d %d", path, operation, result == 0 ? 0 : error);
  errno = error;
  return result;
}

int rename(const char* from, const char* to) {
  static auto next = Next<int (*)(const char*, const char*)>("rename");
  WaitAtGate();
  int result = next(from, to);
  int error = errno;
  Record("rename %s %s %d", from, to, result == 0 ? 0 : error);
  errno = error;
  return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  WaitAtGate();
  int result = next(fromDir, from, toDir, to);
  int error = errno;
  Record("rename %s %s %d", from, to, result == 0 ? 0 : error);
  errno = error;
  return result;
}

int unlink(const char* path) {
  static auto next = Next<int (*)(const char*)>("unlink");
  int result = next(path);
  int error = errno;
  Record("unlink %s %d", path, result == 0 ? 0 : error);
  errno = error;
  return result;
}

}  // extern "C"
