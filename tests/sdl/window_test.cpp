// The window under a real X server: the test starts its own Xvfb and drives it with
// xdotool, reads the screen back with ImageMagick's import, and skips without them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "input/input.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/window_options.h"

// In the sanitizer build: what SDL's system libraries keep until exit is not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb\nleak:libSDL2\n";
}

namespace {

bool OnPath(const char* program) {
  std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

pid_t XvfbPid;

// Starts Xvfb on a free display and points DISPLAY at it; false when it cannot.
bool StartXvfb() {
  if (!OnPath("Xvfb")) return false;
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the test, however it ends
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) return false;
  std::string display;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    display += c;
  }
  close(fds[0]);
  if (display.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
  }
  XvfbPid = pid;
  setenv("DISPLAY", (":" + display).c_str(), 1);
  return true;
}

void StopXvfb() {
  if (XvfbPid <= 0) return;
  kill(XvfbPid, SIGTERM);
  waitpid(XvfbPid, nullptr, 0);
  XvfbPid = 0;
}

// Lets the platform run for a while, as a program's delays would.
void RunFor(int ms) {
  for (int i = 0; i < ms; i += 5) Delay(5);
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  for (int t = 0; t < timeoutMs; t += 5) {
    if (done()) return true;
    Delay(5);
  }
  return done();
}

int Sh(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

void WindowOrigin(int* x, int* y) { SDL_GetWindowPosition(Window, x, y); }

// Moves the host pointer to the middle of Screen pixel (px, py). (Not --sync: it waits
// for ever when the pointer is there already.)
void MoveHostPointerToPixel(int px, int py) {
  int ox, oy, wx, wy;
  WindowOrigin(&ox, &oy);
  PixelToWindow(CurrentGeometry(), px, py, &wx, &wy);
  Sh("xdotool mousemove " + std::to_string(ox + wx) + " " + std::to_string(oy + wy));
}

void HostPointerInWindow(int* x, int* y) {
  FILE* f = popen("xdotool getmouselocation --shell", "r");
  int rx = -1, ry = -1;
  char line[128];
  while (f != nullptr && fgets(line, sizeof line, f) != nullptr) {
    std::sscanf(line, "X=%d", &rx);
    std::sscanf(line, "Y=%d", &ry);
  }
  if (f != nullptr) pclose(f);
  int ox, oy;
  WindowOrigin(&ox, &oy);
  *x = rx - ox;
  *y = ry - oy;
}

struct Image {
  int W = 0, H = 0;
  std::vector<uint8_t> Rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &Rgb[(static_cast<size_t>(y) * W + x) * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

bool Screenshot(Image& image) {
  // One file per process: ctest runs the window tests side by side.
  const std::string path = "/tmp/steinkette-window-test-" + std::to_string(getpid()) + ".ppm";
  if (Sh("import -window root -depth 8 ppm:" + path) != 0) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  int maxval = 0;
  bool ok = std::fscanf(f, "P6 %d %d %d", &image.W, &image.H, &maxval) == 3 && maxval == 255;
  std::fgetc(f);
  image.Rgb.resize(static_cast<size_t>(image.W) * image.H * 3);
  ok = ok && std::fread(image.Rgb.data(), 1, image.Rgb.size(), f) == image.Rgb.size();
  std::fclose(f);
  std::remove(path.c_str());
  return ok;
}

std::vector<int> KeyCodesWaiting() {
  std::vector<int> out;
  while (PcKeyWaiting()) out.push_back(PcReadKey());
  return out;
}

class Window : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("SDL_RENDER_DRIVER");  // the path a player gets
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!StartXvfb()) {
      skip = "Xvfb cannot be started";
      return;
    }
    if (!SdlStart()) {
      skip = std::string("no window: ") + SdlFailureReason();
      return;
    }
    haveXdotool = OnPath("xdotool");
    haveImport = OnPath("import");
    RunFor(200);  // mapped and exposed
  }
  static void TearDownTestSuite() {
    SdlStop();
    StopXvfb();
  }
  void SetUp() override {
    if (!skip.empty()) GTEST_SKIP() << skip;
    SDL_SetWindowFullscreen(::Window, 0);
    SDL_SetWindowSize(::Window, 1280, 960);
    PcMouseReset();
    RunFor(100);
    while (PcKeyWaiting()) PcReadKey();
  }
  void NeedXdotool() {
    if (!haveXdotool) GTEST_SKIP() << "xdotool is missing";
  }
  void Focus() {
    SDL_RaiseWindow(::Window);
    SDL_SetWindowInputFocus(::Window);
    ASSERT_TRUE(RunUntil([] { return (SDL_GetWindowFlags(::Window) & SDL_WINDOW_INPUT_FOCUS) != 0; }))
        << "the window never got the keyboard";
  }
  static std::string skip;
  static bool haveXdotool, haveImport;
};
std::string Window::skip;
bool Window::haveXdotool, Window::haveImport;

TEST_F(Window, OpensAtTheLargestDefaultSizeWithItsTitleAndNoHostPointer) {
  int w, h;
  SDL_GetWindowSize(::Window, &w, &h);
  EXPECT_EQ(w, 1280);  // the Xvfb desktop is 1920x1080: 1280x960 fits
  EXPECT_EQ(h, 960);
  EXPECT_STREQ(SDL_GetWindowTitle(::Window), "Steinkette");
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_TRUE(HostAdapterIsVga());
}

TEST_F(Window, ShowsThePictureAtFourToThreeCrispAndCentredWithTheArrowOnTop) {
  if (!haveImport) GTEST_SKIP() << "ImageMagick's import is missing";
  PcSetVideoMode(BiosModeGraphics);
  // Sixteen colours in cells of 20x20 pixels, and a white one-pixel frame.
  for (int i = 1; i <= 16; ++i)
    PcSetDacEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 4 - 1), static_cast<uint8_t>(63 - i * 3),
                  static_cast<uint8_t>((i * 13) % 64));
  PcSetDacEntry(255, 63, 63, 63);
  auto cell = [](int x, int y) { return static_cast<uint8_t>(1 + (x / 20 + y / 20) % 16); };
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      Screen[y * 320 + x] = (x == 0 || y == 0 || x == 319 || y == 199) ? 255 : cell(x, y);
  PcMouseShow();
  PcMouseSetPosition(2 * 150, 100);
  SDL_SetWindowSize(::Window, 1600, 900);  // wider than 4:3: bars left and right
  RunFor(300);

  Image shot;
  ASSERT_TRUE(Screenshot(shot));
  int ox, oy;
  WindowOrigin(&ox, &oy);
  auto colour = [](uint8_t index) {
    auto widen = [](uint32_t v) { return v << 2 | v >> 4; };
    return widen(Dac[index][0]) << 16 | widen(Dac[index][1]) << 8 | widen(Dac[index][2]);
  };
  // 900 rows high, so 1200 wide at 4:3, with 200 black columns each side.
  for (int y = 0; y < 900; y += 50) {
    EXPECT_EQ(shot.At(ox + 100, oy + y), 0u);
    EXPECT_EQ(shot.At(ox + 199, oy + y), 0u);
    EXPECT_EQ(shot.At(ox + 200, oy + y), 0xFFFFFFu) << y;  // the frame's left column
    EXPECT_EQ(shot.At(ox + 1399, oy + y), 0xFFFFFFu) << y;
    EXPECT_EQ(shot.At(ox + 1400, oy + y), 0u);
  }
  EXPECT_EQ(shot.At(ox + 800, oy), 0xFFFFFFu);
  EXPECT_EQ(shot.At(ox + 800, oy + 899), 0xFFFFFFu);
  // Every cell shows its palette colour, evenly across its inside: no blur beyond the
  // seams between pixels.
  for (int cy = 0; cy < 10; ++cy) {
    for (int cx = 0; cx < 16; ++cx) {
      if (cx == 7 && cy == 5) continue;  // under the arrow
      uint32_t want = colour(cell(cx * 20, cy * 20));
      for (int py = cy * 20 + 2; py < cy * 20 + 18; py += 5)
        for (int px = cx * 20 + 2; px < cx * 20 + 18; px += 5) {
          int wx = 200 + (2 * px + 1) * 1200 / 640, wy = (2 * py + 1) * 900 / 400;
          ASSERT_EQ(shot.At(ox + wx, oy + wy), want) << "pixel " << px << "," << py;
        }
    }
  }
  // The arrow: its tip is at pixel (150, 100), black outline round a white inside,
  // while Screen itself is untouched.
  auto windowOf = [](int px, int py) {
    return std::pair{200 + (2 * px + 1) * 1200 / 640, (2 * py + 1) * 900 / 400};
  };
  auto [tx, ty] = windowOf(150, 100);
  EXPECT_EQ(shot.At(ox + tx, oy + ty), 0u);
  auto [ix, iy] = windowOf(151, 103);
  EXPECT_EQ(shot.At(ox + ix, oy + iy), 0xFFFFFFu);
  EXPECT_EQ(Screen[100 * 320 + 150], cell(150, 100));
  PcMouseReset();
}

TEST_F(Window, PresentsOnlyOnChangeAndAtMostOncePerRefresh) {
  PcSetVideoMode(BiosModeGraphics);
  RunFor(300);
  uint64_t before = PresentCount;
  RunFor(300);  // nothing changes: nothing is presented
  EXPECT_EQ(PresentCount, before);

  // A screen changing every millisecond is shown at most at the display's rate.
  int64_t start = RealNowNs();
  for (int i = 0; i < 500; ++i) {
    Screen[i] = static_cast<uint8_t>(i + 1);
    Delay(1);
  }
  double seconds = (RealNowNs() - start) / 1e9;
  uint64_t shown = PresentCount - before;
  EXPECT_LE(shown, seconds * 1e9 / PresentIntervalNs() + 2);
  EXPECT_GE(shown, 5u);

  // Each of the three causes alone: a palette entry, the pointer, one pixel.
  auto presentsAfter = [](const std::function<void()>& change) {
    RunFor(200);  // longer than presents are ever spaced
    uint64_t n = PresentCount;
    change();
    RunFor(200);
    return PresentCount - n;
  };
  EXPECT_EQ(presentsAfter([] {}), 0u);
  EXPECT_EQ(presentsAfter([] { PcSetDacEntry(7, 1, 2, 3); }), 1u);
  EXPECT_EQ(presentsAfter([] { PcMouseShow(); }), 1u);
  EXPECT_EQ(presentsAfter([] { PcMouseSetPosition(100, 100); }), 1u);
  EXPECT_EQ(presentsAfter([] { Screen[32000] ^= 0x55; }), 1u);
  EXPECT_EQ(presentsAfter([] { Screen[32000] ^= 0; }), 0u);
  PcMouseReset();
}

TEST_F(Window, ThePointerFollowsTheHostInMouseUnitsAndTheButtonsAsHeld) {
  NeedXdotool();
  Focus();
  PcMouseShow();
  MoveHostPointerToPixel(100, 50);
  EXPECT_TRUE(RunUntil([] { return PcMouseX() == 200 && PcMouseY() == 50; }))
      << PcMouseX() << "," << PcMouseY();
  MoveHostPointerToPixel(319, 199);
  EXPECT_TRUE(RunUntil([] { return PcMouseX() == 638 && PcMouseY() == 199; }))
      << PcMouseX() << "," << PcMouseY();

  Sh("xdotool mousedown 1");
  EXPECT_TRUE(RunUntil([] { return PcMouseButtons() == 1; }));
  Sh("xdotool mousedown 3");
  EXPECT_TRUE(RunUntil([] { return PcMouseButtons() == 3; }));
  Sh("xdotool mouseup 1");
  EXPECT_TRUE(RunUntil([] { return PcMouseButtons() == 2; }));
  Sh("xdotool mousedown 2");
  EXPECT_TRUE(RunUntil([] { return PcMouseButtons() == 6; }));
  Sh("xdotool mouseup 2 mouseup 3");
  EXPECT_TRUE(RunUntil([] { return PcMouseButtons() == 0; }));

  // A click as quick as xdotool's still reaches a program that polls now and then,
  // at the place it was made.
  MoveHostPointerToPixel(40, 170);
  Sh("xdotool click 1");
  bool seen = false;
  int x = -1, y = -1;
  for (int i = 0; i < 200 && !seen; ++i) {
    if (PcMouseButtons() == 1) {
      seen = true;
      x = PcMouseX();
      y = PcMouseY();
    }
    Delay(10);
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 170);
  EXPECT_TRUE(RunUntil([] { return PcMouseButtons() == 0; }));
}

TEST_F(Window, TheDriverMovesAndConfinesTheHostPointer) {
  NeedXdotool();
  Focus();
  PcMouseShow();
  MoveHostPointerToPixel(160, 100);
  ASSERT_TRUE(RunUntil([] { return PcMouseX() == 320 && PcMouseY() == 100; }));
  // The program places the pointer: the host pointer goes there too, and an odd
  // position survives until the user moves.
  PcMouseSetPosition(195, 140);
  RunFor(50);
  int hx, hy, want_x, want_y;
  PixelToWindow(CurrentGeometry(), 97, 140, &want_x, &want_y);
  HostPointerInWindow(&hx, &hy);
  EXPECT_EQ(hx, want_x);
  EXPECT_EQ(hy, want_y);
  EXPECT_EQ(PcMouseX(), 195);
  EXPECT_EQ(PcMouseY(), 140);
  // Hiding re-centres; showing at the old place again moves the host pointer once, and
  // the driver ends where the program put it.
  PcMouseReset();
  PcMouseSetPosition(400, 150);
  PcMouseShow();
  RunFor(50);
  EXPECT_EQ(PcMouseX(), 400);
  EXPECT_EQ(PcMouseY(), 150);
  // Confined to the menu strip: pushing beyond its edge over the picture stops the arrow
  // and brings the host pointer back to it.
  PcMouseSetWindow(0, 140, 416, 195);
  MoveHostPointerToPixel(300, 20);
  EXPECT_TRUE(RunUntil([] { return PcMouseX() == 416 && PcMouseY() == 140; }))
      << PcMouseX() << "," << PcMouseY();
  RunFor(50);
  PixelToWindow(CurrentGeometry(), 208, 140, &want_x, &want_y);
  HostPointerInWindow(&hx, &hy);
  EXPECT_EQ(hx, want_x);
  EXPECT_EQ(hy, want_y);
}

TEST_F(Window, KeysArriveAsTheBiosGaveThemAndAltEnterOnlyTogglesFullScreen) {
  NeedXdotool();
  Focus();
  Sh("xdotool type --delay 20 'aZ 1'");
  Sh("xdotool key Return F1 BackSpace Escape Tab Up KP_Enter");
  std::vector<int> want = {'a', 'Z', ' ', '1', 13, 0, 0x3B, 8, 27, 9, 0, 0x48, 13};
  std::vector<int> got;
  auto collect = [&] {
    for (int c : KeyCodesWaiting()) got.push_back(c);
    return got.size() >= want.size();
  };
  RunUntil(collect);
  // A German keyboard for the umlauts, since xdotool cannot type what the layout lacks
  // (set only now: keys are looked up in the layout when they are taken).
  if (OnPath("setxkbmap") && Sh("setxkbmap de") == 0) {
    // xdotool reads its text in the caller's locale: in POSIX's it types no umlaut.
    Sh("LC_ALL=C.UTF-8 xdotool type --delay 20 '\xC3\x84\xC3\x9F\xC3\xBC'");
    want.insert(want.end(), {0x8E, 0xE1, 0x81});
    RunUntil(collect);
    Sh("setxkbmap us");
  }
  EXPECT_EQ(got, want);

  Sh("xdotool key alt+Return");
  EXPECT_TRUE(RunUntil([] {
    return (SDL_GetWindowFlags(::Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  }));
  RunFor(100);
  EXPECT_FALSE(PcKeyWaiting());
  Sh("xdotool key alt+Return");
  EXPECT_TRUE(RunUntil([] { return (SDL_GetWindowFlags(::Window) & SDL_WINDOW_FULLSCREEN) == 0; }));
  RunFor(100);
  EXPECT_FALSE(PcKeyWaiting());
}

// The window's own pixels from a screenshot.
std::vector<uint32_t> WindowPixelsNow() {
  Image shot;
  if (!Screenshot(shot)) return {};
  int ox, oy, w, h;
  WindowOrigin(&ox, &oy);
  SDL_GetWindowSize(::Window, &w, &h);
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(shot.At(ox + x, oy + y));
  return out;
}

// The window's picture once it has settled: on a loaded machine a present (or the X
// server drawing it) can come later than a fixed wait, so shots are taken, with the
// machine running between them, until two in a row agree.
std::vector<uint32_t> WindowPixels() {
  std::vector<uint32_t> last = WindowPixelsNow();
  for (int tries = 0; tries < 20; ++tries) {
    RunFor(100);
    std::vector<uint32_t> next = WindowPixelsNow();
    if (next == last) break;
    last = std::move(next);
  }
  return last;
}

// Opens the picture path again as the environment now asks.
void ReopenPresenter(const char* renderDriver, const char* glSoftware) {
  if (renderDriver != nullptr) setenv("SDL_RENDER_DRIVER", renderDriver, 1);
  else unsetenv("SDL_RENDER_DRIVER");
  if (glSoftware != nullptr) setenv("LIBGL_ALWAYS_SOFTWARE", glSoftware, 1);
  else unsetenv("LIBGL_ALWAYS_SOFTWARE");
  char reason[256];
  ASSERT_TRUE(PresenterReopenPicture(reason, sizeof reason)) << reason;
  RunFor(200);
}

std::string RendererName() {
  SDL_Renderer* r = SDL_GetRenderer(::Window);
  SDL_RendererInfo info;
  if (r == nullptr || SDL_GetRendererInfo(r, &info) != 0) return "";
  return info.name;
}

TEST_F(Window, SoftwareOpenGlTakesTheDirectPathAndARendererTheUserNamesWins) {
  // The OpenGL renderer loads Mesa's driver and unloads it again, after which
  // LeakSanitizer cannot name the library its allocations came from: keep it loaded so
  // the suppressions of the system's GL libraries apply.
  for (const char* lib : {"libGLX_mesa.so.0", "libGL.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  struct Case {
    const char* RenderDriver;
    const char* GlSoftware;
    PicturePath Want;
    const char* WantRenderer;  // "" for none
  } cases[] = {
      {nullptr, nullptr, PicturePath::Direct, ""},  // Xvfb has no GPU
      {nullptr, "1", PicturePath::Direct, ""},
      {"software", nullptr, PicturePath::Renderer, "software"},
      {"software", "1", PicturePath::Renderer, "software"},
      {"opengl", nullptr, PicturePath::Renderer, "opengl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SDL_RENDER_DRIVER=" << (c.RenderDriver ? c.RenderDriver : "(unset)")
                                    << " LIBGL_ALWAYS_SOFTWARE=" << (c.GlSoftware ? c.GlSoftware : "(unset)"));
    ReopenPresenter(c.RenderDriver, c.GlSoftware);
    if (std::string(c.WantRenderer) == "opengl" && RendererName() != "opengl") continue;  // no GLX here
    EXPECT_EQ(ChosenPicturePath, c.Want);
    EXPECT_EQ(RendererName(), c.WantRenderer);
  }
  // OpenGL under Xvfb is a software rasteriser, and the accelerated renderer's own
  // report says so.
  ReopenPresenter("opengl", nullptr);
  if (SDL_Renderer* r = SDL_GetRenderer(::Window); r != nullptr && RendererName() == "opengl") {
    EXPECT_EQ(CheckAcceleratedRenderer(r, false), PicturePath::Direct);
    EXPECT_EQ(CheckAcceleratedRenderer(r, true), PicturePath::SoftwareRenderer);
  }
  ReopenPresenter(nullptr, nullptr);
  EXPECT_EQ(ChosenPicturePath, PicturePath::Direct);
}

TEST_F(Window, TheDirectPathShowsPixelForPixelWhatSdlsSoftwareRendererShows) {
  if (!haveImport) GTEST_SKIP() << "ImageMagick's import is missing";
  PcSetVideoMode(BiosModeGraphics);
  for (int i = 0; i < 256; ++i)
    PcSetDacEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i * 11));
  // Every pixel its own neighbour's opposite: any row or column mapped differently shows.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) Screen[y * 320 + x] = static_cast<uint8_t>((x * 7 + y * 13) ^ (x * y));
  PcMouseShow();
  PcMouseSetPosition(2 * 311, 190);  // the arrow clipped at the edges
  struct Size {
    int W, H;
  } sizes[] = {{1280, 960}, {1600, 900}, {1001, 700}, {640, 1000}, {333, 251}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.W << "x" << size.H);
    SDL_SetWindowSize(::Window, size.W, size.H);
    ASSERT_TRUE(RunUntil([&] {
      int w, h;
      SDL_GetWindowSize(::Window, &w, &h);
      return w == size.W && h == size.H;
    }));
    ReopenPresenter(nullptr, nullptr);
    ASSERT_EQ(ChosenPicturePath, PicturePath::Direct);
    std::vector<uint32_t> direct = WindowPixels();
    ReopenPresenter("software", nullptr);
    std::vector<uint32_t> renderer = WindowPixels();
    ASSERT_EQ(direct.size(), static_cast<size_t>(size.W) * size.H);
    size_t differ = 0;
    for (size_t i = 0; i < direct.size(); ++i) differ += direct[i] != renderer[i];
    EXPECT_EQ(differ, 0u);
    // And after small changes, sent as changed rows and the arrow's rectangles only.
    ReopenPresenter(nullptr, nullptr);
    for (int x = 0; x < 320; ++x) Screen[57 * 320 + x] ^= 0x5A;
    Screen[199 * 320 + 3] ^= 1;
    PcMouseSetPosition(2 * 40, 20);
    RunFor(100);
    direct = WindowPixels();
    ReopenPresenter("software", nullptr);
    renderer = WindowPixels();
    differ = 0;
    for (size_t i = 0; i < direct.size(); ++i) differ += direct[i] != renderer[i];
    EXPECT_EQ(differ, 0u) << "after a change";
    PcMouseSetPosition(2 * 311, 190);
  }
  ReopenPresenter(nullptr, nullptr);
  PcMouseReset();
}

// Pushes an F1 key-down from another thread at real time `atNs`.
std::thread PushKeyAt(int64_t atNs) {
  return std::thread([atNs] {
    HostSleepUntil(atNs);
    while (RealNowNs() < atNs) HostSleepUntil(atNs);  // a signal ended the sleep early
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    e.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&e);
  });
}

TEST_F(Window, AWaitEndsForInputAtOnceButADelayLastsOn) {
  const int64_t lead = ClockLeadNs();
  const uint32_t stepUs = static_cast<uint32_t>(lead / 1000 + 2000);
  // The clock 2 ms more than a lead ahead: the machine waits, and a key arriving within
  // the last lead of the wait ends it. A wait run to its end never ends before its
  // deadline, so one that did ended for the key. On a loaded machine the key's thread
  // may wake too late, or this thread too late to wait at all: such a try shows
  // nothing either way, and another is made.
  int proving = 0, tries = 0;
  for (; tries < 25 && proving == 0; ++tries) {
    RunFor(50);
    WaitForRealTime(ClockDueNs());  // in step
    const int64_t deadline = ClockDueNs() + int64_t{stepUs} * 1000;
    std::thread key = PushKeyAt(deadline - lead / 2);
    uint64_t waits = ClockWaits;
    PaceStep(stepUs);
    int64_t end = RealNowNs();
    bool waited = ClockWaits != waits;
    bool seen = PcKeyWaiting();
    key.join();
    if (waited && seen && end < deadline) ++proving;
    RunFor(20);  // a key that came late reaches the buffer
    while (PcKeyWaiting()) PcReadKey();
  }
  EXPECT_EQ(proving, 1) << "in " << tries << " tries no wait ended for the key before its deadline";
  // A Delay is no wait for input: it lasts to within a lead of its length, and the key
  // that arrived meanwhile is kept all the same.
  RunFor(50);
  int64_t a = RealNowNs();
  std::thread key = PushKeyAt(a + 3000000);
  Delay(100);
  int64_t took = RealNowNs() - a;
  key.join();
  EXPECT_GE(took, 100000000 - lead);
  EXPECT_TRUE(RunUntil([] { return PcKeyWaiting(); }, 1000)) << "the key was lost";
  while (PcKeyWaiting()) PcReadKey();
}

TEST_F(Window, ThePlayersScaleAndSmoothStretchAreHonoured) {
  if (!haveImport) GTEST_SKIP() << "ImageMagick's import is missing";
  PcSetVideoMode(BiosModeGraphics);
  PcSetDacEntry(1, 63, 0, 0);
  PcSetDacEntry(2, 0, 0, 63);
  // Rows alternate in bands of 10: red, blue.
  for (int y = 0; y < 200; ++y) std::memset(Screen + y * 320, (y / 10) % 2 == 0 ? 1 : 2, 320);
  const uint32_t red = 0xFF0000u, blue = 0x0000FFu;
  // Twice 320x240, centred in 1280x960: black all round.
  SdlOptions.Scale = 2;
  ReopenPresenter(nullptr, nullptr);
  EXPECT_EQ(ChosenPicturePath, PicturePath::Direct);
  std::vector<uint32_t> shot = WindowPixels();
  ASSERT_EQ(shot.size(), 1280u * 960u);
  auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * 1280 + x]; };
  EXPECT_EQ(at(319, 479), 0u);
  EXPECT_EQ(at(320, 240), red);
  EXPECT_EQ(at(959, 719), blue);
  EXPECT_EQ(at(960, 719), 0u);
  EXPECT_EQ(at(640, 239), 0u);
  EXPECT_EQ(at(640, 720), 0u);
  // Smooth: a blend at the seams between the bands, the bands' own colours inside.
  SdlOptions.Scale = 0;
  SdlOptions.Smooth = true;
  ReopenPresenter(nullptr, nullptr);
  EXPECT_EQ(ChosenPicturePath, PicturePath::SoftwareRenderer);
  shot = WindowPixels();
  ASSERT_EQ(shot.size(), 1280u * 960u);
  int blended = 0;
  for (int y = 0; y < 960; ++y) {
    uint32_t c = at(640, y);
    blended += c != red && c != blue;
  }
  EXPECT_GT(blended, 0) << "nothing blended: not a smooth stretch";
  EXPECT_LT(blended, 960 / 4) << "blended beyond the seams";
  EXPECT_EQ(at(640, 24), red);   // the middle of band 0
  EXPECT_EQ(at(640, 72), blue);  // of band 1
  SdlOptions.Smooth = false;
  ReopenPresenter(nullptr, nullptr);
}

TEST_F(Window, TheDirectPathSendsOnlyWhatChanged) {
  PcSetVideoMode(BiosModeGraphics);
  PcSetDacEntry(1, 63, 0, 0);
  RunFor(200);
  auto sentAfter = [](const std::function<void()>& change) {
    RunFor(100);
    uint64_t n = PresentCount;
    change();
    RunFor(100);
    EXPECT_EQ(PresentCount, n + 1);
    return LastPresentPixels;
  };
  const int64_t window = 1280 * 960;
  // Two rows of 200 are 2 x 4.8 window rows of 1280 pixels.
  EXPECT_LE(sentAfter([] { std::memset(Screen + 100 * 320, 1, 640); }), 1280 * 10);
  EXPECT_EQ(sentAfter([] { Screen[0] = 1; }), 1280 * 5);  // a row's run of window rows
  EXPECT_EQ(sentAfter([] { PcSetDacEntry(1, 0, 63, 0); }), window);  // a palette entry: all
  EXPECT_EQ(sentAfter([] { std::memset(Screen, 2, 64000); }), window);  // all of it, in one present
  // The pointer: where it was and where it is, the arrow's size in window pixels each.
  PcMouseShow();
  RunFor(100);
  int64_t moved = sentAfter([] { PcMouseSetPosition(400, 100); });
  EXPECT_GT(moved, 0);
  EXPECT_LE(moved, 2 * (ArrowWidth * 4) * (ArrowHeight * 5 + 1));
  PcMouseReset();
}

}  // namespace
