// Which way the picture reaches the window. A software OpenGL rasteriser costs a
// thread per core and a hundred megabytes for what the CPU does better alone, so on
// such a machine the picture goes straight into the window's surface; on a real GPU
// the accelerated renderer stays. A renderer the user names still wins.
#include <cctype>
#include <cstring>
#include <initializer_list>

#include "platform/sdl/sdl_platform.h"

namespace {

bool ContainsNoCase(const char* text, const char* word) {
  const size_t n = std::strlen(word);
  for (const char* p = text; *p != '\0'; ++p) {
    size_t i = 0;
    while (i < n && p[i] != '\0' && std::tolower(static_cast<unsigned char>(p[i])) == word[i]) ++i;
    if (i == n) return true;
  }
  return false;
}

bool Truthy(const char* value) {
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0 &&
         std::strcmp(value, "false") != 0 && std::strcmp(value, "FALSE") != 0;
}

}  // namespace

bool IsSoftwareGl(const char* glRenderer) {
  if (glRenderer == nullptr) return false;
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (ContainsNoCase(glRenderer, name)) return true;
  return false;
}

PicturePath ChoosePicturePath(const char* renderDriver, const char* glAlwaysSoftware, bool mayHaveGpu,
                              bool smooth) {
  if (renderDriver != nullptr && *renderDriver != '\0') return PicturePath::Renderer;
  if (Truthy(glAlwaysSoftware) || !mayHaveGpu) return smooth ? PicturePath::SoftwareRenderer : PicturePath::Direct;
  return PicturePath::Accelerated;
}

PicturePath CheckAcceleratedRenderer(SDL_Renderer* renderer, bool smooth) {
  PicturePath fallback = smooth ? PicturePath::SoftwareRenderer : PicturePath::Direct;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return fallback;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return fallback;
  if (std::strncmp(info.name, "opengl", 6) == 0) {
    // The renderer's context is current: ask OpenGL who draws.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    if (getString != nullptr && IsSoftwareGl(reinterpret_cast<const char*>(getString(GlRenderer)))) return fallback;
  }
  return PicturePath::Accelerated;
}
