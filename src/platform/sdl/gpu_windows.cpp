// Whether this host has a GPU the window could render with. Windows names no device
// for it, and wine reports a made-up adapter to Direct3D whatever draws, so ask OpenGL
// who draws, in a hidden window: Microsoft's "GDI Generic", Mesa's llvmpipe or softpipe
// (wine on a machine without a GPU) and SwiftShader are software rasterisers, through
// which Direct3D costs far more than handing the picture to the window directly.
#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "platform/sdl/sdl_platform.h"

namespace {

bool SoftwareGl(const char* renderer) {
  for (const char* word : {"GDI Generic", "llvmpipe", "softpipe", "SwiftShader"})
    if (std::strstr(renderer, word) != nullptr) return true;
  return false;
}

}  // namespace

bool HostMayHaveGpu() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (probe == nullptr) return true;  // no way to tell: the renderer's own report decides
  bool gpu = true;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (APIENTRY*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(GlRenderer) : nullptr;
    if (name != nullptr) gpu = !SoftwareGl(reinterpret_cast<const char*>(name));
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return gpu;
}
