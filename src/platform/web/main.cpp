// steinkette.html: the program in a browser page, on a canvas with the pointer, the
// keys and Web Audio. The data files are embedded in /game.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine.h"
#include "platform/web/web.h"
#include "platform/web/web_platform.h"
#include "shell/program.h"

int main() {
  // The runtime starts with a mask that would make a new score file unreadable.
  umask(022);
  if (chdir(WebGameDirectory) != 0) HostExit(3);
  web_restore_scores();
  WebStart();
  HostExit(ProgramMain());
}
