// Whether this host has a GPU the window could render with: on Linux, a DRM device
// node we may open. Without one, OpenGL can only be a software rasteriser.
#include <glob.h>
#include <unistd.h>

#include "platform/sdl/sdl_platform.h"

bool HostMayHaveGpu() {
#if defined(__linux__)
  glob_t found;
  bool any = false;
  if (glob("/dev/dri/*", 0, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc && !any; ++i) any = access(found.gl_pathv[i], R_OK | W_OK) == 0;
    globfree(&found);
  }
  return any;
#else
  return true;  // no way to tell here: the renderer's own report decides
#endif
}
