// The choice of the picture path before any window exists: a renderer the user names
// wins; software OpenGL, or a host without a GPU device, takes the direct path.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_platform.h"

namespace {

// Both tests run tables through decisions that get everything as arguments, so they need neither a
// window nor changes to the environment. IsSoftwareGl judges the name an OpenGL driver reports;
// ChoosePicturePath weighs the user's wishes against the host.
TEST(RendererChoice, SoftwareRasterisersAreKnownByTheirGlRendererString) {
  // LLVM alone must not count as software, since the AMD hardware row names it too. Case does not
  // matter, and an empty or null name is not software.
  struct Case {
    const char* Renderer;
    bool Software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"Software Rasterizer", true},
      {"swrast", true},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
      {"LLVMPIPE", true},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareGl(c.Renderer), c.Software) << (c.Renderer ? c.Renderer : "(null)");
}

TEST(RendererChoice, TheUserFirstThenSoftwareGlThenTheGpu) {
  struct Case {
    // A name here beats the other three: "opengl" gives Renderer even with software OpenGL asked
    // for and no GPU.
    const char* RenderDriver;
    // "0" and "false" count the same as unset.
    const char* GlSoftware;
    // Without a GPU, Smooth decides between Direct and SoftwareRenderer.
    bool Gpu, Smooth;
    PicturePath Want;
  } cases[] = {
      {nullptr, nullptr, true, false, PicturePath::Accelerated},
      {"", nullptr, true, false, PicturePath::Accelerated},  // set but empty: not a choice
      {nullptr, nullptr, false, false, PicturePath::Direct},
      {nullptr, nullptr, false, true, PicturePath::SoftwareRenderer},
      {nullptr, "1", true, false, PicturePath::Direct},
      {nullptr, "true", true, true, PicturePath::SoftwareRenderer},
      {nullptr, "0", true, false, PicturePath::Accelerated},
      {nullptr, "false", true, false, PicturePath::Accelerated},
      {"software", nullptr, true, false, PicturePath::Renderer},
      {"opengl", "1", false, false, PicturePath::Renderer},
      {"opengles2", nullptr, false, true, PicturePath::Renderer},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChoosePicturePath(c.RenderDriver, c.GlSoftware, c.Gpu, c.Smooth), c.Want)
        << (c.RenderDriver ? c.RenderDriver : "(unset)") << " " << (c.GlSoftware ? c.GlSoftware : "(unset)") << " "
        << c.Gpu << c.Smooth;
  }
}

}  // namespace
