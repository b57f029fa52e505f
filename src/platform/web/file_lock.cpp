// The browser's flock: every tab of the page is a copy of the program, and the lock they
// share on the score file is the page's navigator.locks lock. Emscripten's own flock
// pretends to succeed, which would let two tabs interleave their read, merge and write;
// the locks on the tab's own files (its temporary files) still do just that. The page is
// linked with --wrap=flock, so that every flock of the program comes here.
#include <sys/file.h>

#include <cerrno>

#include "platform/web/web_platform.h"

extern "C" int __wrap_flock(int fd, int operation) {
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
