// The browser's flock: every tab of the page is a copy of the program, and the lock they
// share is the page's navigator.locks lock on the score file. Emscripten's own flock
// pretends to succeed, which would let two tabs interleave their read, merge and write.
#include <sys/file.h>

#include <cerrno>

#include "platform/web/web_platform.h"

extern "C" int flock(int fd, int operation) {
  if (operation & LOCK_UN) {
    web_unlock_scores();
    return 0;
  }
  // Like LOCK_NB always: the caller polls until its deadline, and each attempt lets
  // the other tabs run.
  if (web_lock_scores(fd) == 0) return 0;
  errno = EWOULDBLOCK;
  return -1;
}
