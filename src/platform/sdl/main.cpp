// steinkette: the program on the real machine, an SDL window with mouse, keyboard and
// speaker.
#define SDL_MAIN_HANDLED
#include <cstdio>

#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/program.h"

int main() {
  bool video = SdlStart();
  int code = ProgramMain();
  // Without a window the program has said there is no adapter; say why.
  if (!video) std::fprintf(stderr, "steinkette: %s\n", SdlFailureReason());
  HostExit(code);
}
