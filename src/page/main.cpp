// steinkette.html: the program in a browser page, on a canvas with the pointer, the
// keys and Web Audio. The data files are embedded in /game.
#include <unistd.h>

#include "platform/machine.h"
#include "platform/web/web.h"
#include "platform/web/web_platform.h"
#include "shell/program.h"

int main() {
  if (chdir(WebGameDirectory) != 0) HostExit(3);
  web_restore_scores();
  WebStart();
  HostExit(ProgramMain());
}
