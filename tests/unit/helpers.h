#pragma once
// Small fixtures shared by the unit tests.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/headless.h"

// Power on the headless machine with an optional script and tone log.
inline void StartMachine(FILE* script = nullptr, FILE* toneLog = nullptr, uint32_t seed = 0) {
  HeadlessOptions options;
  options.Script = script;
  options.ToneLog = toneLog;
  options.Seed = seed;
  HeadlessConsoleMuted = true;
  HeadlessStart(options);
}

// A script held in memory.
struct ScriptText {
  explicit ScriptText(const std::string& text) : Text(text) {
    Handle = fmemopen(Text.data(), Text.size(), "r");
  }
  ~ScriptText() { std::fclose(Handle); }
  FILE* File() { return Handle; }
  std::string Text;
  FILE* Handle;
};

// A tone log captured in memory.
struct ToneLog {
  ToneLog() { Handle = open_memstream(&Buffer, &Size); }
  ~ToneLog() {
    std::fclose(Handle);
    free(Buffer);
  }
  FILE* File() { return Handle; }
  std::string Text() {
    std::fflush(Handle);
    return std::string(Buffer, Size);
  }
  FILE* Handle;
  char* Buffer = nullptr;
  size_t Size = 0;
};

// Runs f and returns the exit code it ended the program with, or -1 if it returned.
template <typename F>
int ExitCodeOf(F f) {
  try {
    f();
  } catch (const HeadlessExit& e) {
    return e.Code;
  }
  return -1;
}

// A fresh temporary directory that is the current directory while it lives.
struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/steinkette-test-XXXXXX";
    Path = mkdtemp(pattern);
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Path);
  }
  ~TempDir() {
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Path);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path + "/" + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(Path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Copies the built data files (build/data) into this directory.
  void CopyDataFiles() {
    for (const auto& entry : std::filesystem::directory_iterator(STEINKETTE_DATA_DIR))
      if (entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), Path + "/" + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
  std::string Path;
  std::filesystem::path Previous;
};
