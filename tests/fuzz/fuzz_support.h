#pragma once
// Shared by the fuzz targets: a private working directory, the fuzz input as a file,
// the check of how a reader ended the program, and the contract of the picture loaders.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/surfaces.h"
#include "platform/headless/headless.h"

namespace fuzz {

inline std::string WorkDir;

inline void RemoveWorkDir() {
  if (WorkDir.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(WorkDir, ignored);
}

// Powers on the headless machine and makes a fresh directory (in memory where the
// system has one) the current directory, so that every file the readers open is ours.
inline void Init() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/steinkette-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::perror("steinkette fuzz: working directory");
    std::abort();
  }
  WorkDir = pattern;
  std::atexit(RemoveWorkDir);
  HeadlessConsoleMuted = true;
  HeadlessStart(HeadlessOptions{});
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) ||
      close(fd) != 0) {
    std::perror("steinkette fuzz: writing the input file");
    std::abort();
  }
}

[[noreturn]] inline void Fail(const char* what) {
  dprintf(2, "contract broken: %s\n", what);  // stderr may be redirected by the target
  std::abort();
}

inline void Require(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// Runs f; returns the exit code it ended the program with, or -1 when it returned.
template <typename F>
int ExitCodeOf(F f) {
  HeadlessConsole.clear();
  try {
    f();
  } catch (const HeadlessExit& e) {
    return e.Code;
  }
  return -1;
}

// After a run-time error the console holds exactly "Runtime error NNN at <where>.".
inline void RequireErrorLine(int code) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "Runtime error %03d at ", code);
  const std::string& c = HeadlessConsole;
  size_t n = std::strlen(prefix);
  Require(c.size() > n + 2 && c.compare(0, n, prefix) == 0 && c.ends_with(".\n") &&
              c.find('\n') == c.size() - 1,
          "the run-time error line has the wrong form");
}

// A picture loader given the fuzz input as the file name: the file's first loaded bytes
// land at the start of a screen-sized buffer, nothing else in or around it is written,
// and a shorter file stops with run-time error 100. load(name, target) runs the loader.
template <typename Load>
void CheckPictureLoader(const char* name, const uint8_t* data, size_t size, size_t loaded, Load load) {
  constexpr size_t Guard = 256;
  constexpr uint8_t Fill = 0xC3;
  WriteFile(name, data, size);
  static uint8_t* block = static_cast<uint8_t*>(std::malloc(Guard + ScreenBytes + Guard));
  uint8_t* target = block + Guard;
  std::memset(block, Fill, Guard + ScreenBytes + Guard);

  int code = ExitCodeOf([&] { load(name, target); });
  for (size_t i = 0; i < Guard; ++i)
    Require(block[i] == Fill && target[ScreenBytes + i] == Fill, "write outside the buffer");
  for (size_t i = loaded; i < ScreenBytes; ++i) Require(target[i] == Fill, "write past the loaded bytes");
  if (size < loaded) {
    Require(code == 100, "a short file must stop with 100");
    RequireErrorLine(100);
    return;
  }
  Require(code == -1, "a file long enough must load");
  Require(std::memcmp(target, data, loaded) == 0, "the loaded bytes differ from the file");
}

}  // namespace fuzz
