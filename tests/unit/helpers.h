#pragma once
// Small fixtures shared by the unit tests.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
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

// A name in the temporary directory that nothing uses yet, with a random part.
inline std::filesystem::path FreshTempPath(const std::string& prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    std::filesystem::path path = base / (prefix + std::to_string(random()));
    if (!std::filesystem::exists(path)) return path;
  }
}

// A scratch file, open for reading and writing in binary mode, removed when done. The
// same on every host (fmemopen and open_memstream are POSIX only).
struct ScratchFile {
  ScratchFile() : Path(FreshTempPath("steinkette-file-")) {
    Handle = std::fopen(Path.string().c_str(), "w+b");
    if (Handle == nullptr) throw std::runtime_error("cannot create " + Path.string());
  }
  ~ScratchFile() {
    std::fclose(Handle);
    std::filesystem::remove(Path);
  }
  // Everything written so far; writing goes on at the end.
  std::string Contents() {
    std::fflush(Handle);
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path Path;
  FILE* Handle;
};

// A script handed to the machine as a file.
struct ScriptText {
  explicit ScriptText(const std::string& text) : Text(text) {
    std::fwrite(Text.data(), 1, Text.size(), Scratch.Handle);
    std::rewind(Scratch.Handle);
  }
  FILE* File() { return Scratch.Handle; }
  std::string Text;
  ScratchFile Scratch;
};

// A tone log captured in a file.
struct ToneLog {
  FILE* File() { return Scratch.Handle; }
  std::string Text() { return Scratch.Contents(); }
  ScratchFile Scratch;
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
    std::filesystem::path path = FreshTempPath("steinkette-test-");
    std::filesystem::create_directory(path);
    Path = path.string();
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Path);
  }
  ~TempDir() {
    std::filesystem::current_path(Previous);
    // Windows keeps a file that a stopped program left open until the test ends: the
    // directory is then left behind rather than the test run ended.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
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
