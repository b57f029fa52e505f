// steinkette-headless: runs the whole program on the scripted machine.
#include <CLI/CLI.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/console.h"
#include "inspect/snapshots.h"
#include "platform/headless/headless.h"
#include "shell/program.h"

namespace {

constexpr uint64_t LargestMaxMs = UINT64_MAX / 1000;  // the clock counts microseconds

// The final dump goes to a temporary name beside it and is renamed: both must be possible
// before the run starts, not found out when it ends.
bool CanWriteDumpAt(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  std::string temporary = path + ".tmp";
  if (access(temporary.c_str(), F_OK) == 0) return access(temporary.c_str(), W_OK) == 0;
  FILE* probe = std::fopen(temporary.c_str(), "wb");
  if (probe == nullptr) return false;
  std::fclose(probe);
  std::remove(temporary.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ConsoleStart();  // before CLI11 prints: LF line ends on every host
  CLI::App app{"Runs Steinkette on a scripted machine with a virtual clock."};
  // On Windows CLI11 would read "/name" as an option; a path there is a path.
  app.allow_windows_style_options(false);
  HeadlessOptions options;
  std::string adapter = "vga", toneLog, finalDump, script;
  app.add_option("--seed", options.Seed, "time of day at start, in seconds");
  app.add_option("--adapter", adapter, "display adapter")->check(CLI::IsMember({"vga", "ega"}));
  // Digits only, and within what the clock can hold: "-1" and large values must not wrap.
  app.add_option("--max-ms", options.MaxMs, "end the run when the clock reaches this")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            bool digits = !text.empty() && text.size() <= 20 &&
                          text.find_first_not_of("0123456789") == std::string::npos;
            if (digits && std::stoull(text) <= LargestMaxMs) return "";
            return "takes 0 to " + std::to_string(LargestMaxMs) + " ms";
          },
          "0.." + std::to_string(LargestMaxMs)));
  app.add_option("--tone-log", toneLog, "write every speaker change here");
  app.add_option("--final-dump", finalDump, "write a last dump here when the run ends");
  app.add_option("script", script, "script file, or - for standard input");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help is no error; every refused option is, with 2 like a refused script line.
    return app.exit(error) == 0 ? 0 : 2;
  }
  options.Vga = adapter == "vga";

  FILE* toneFile = nullptr;
  if (!toneLog.empty()) {
    struct stat st;
    toneFile = std::fopen(toneLog.c_str(), "w");
    if (toneFile == nullptr || fstat(fileno(toneFile), &st) != 0 || S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "steinkette-headless: --tone-log: cannot write %s\n", toneLog.c_str());
      return 2;
    }
    options.ToneLog = toneFile;
  }
  if (!finalDump.empty() && !CanWriteDumpAt(finalDump)) {
    std::fprintf(stderr, "steinkette-headless: --final-dump: cannot write %s\n", finalDump.c_str());
    return 2;
  }
  FILE* scriptFile = nullptr;
  if (script == "-") {
    options.Script = stdin;
  } else if (!script.empty()) {
    scriptFile = std::fopen(script.c_str(), "r");
    struct stat st;
    if (scriptFile == nullptr || fstat(fileno(scriptFile), &st) != 0 || S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "steinkette-headless: cannot read the script %s\n", script.c_str());
      return 2;
    }
    options.Script = scriptFile;
  }

  HeadlessStart(options);
  int code;
  try {
    code = ProgramMain();
  } catch (const HeadlessExit& exit) {
    code = exit.Code;
  }
  if (!finalDump.empty() && !WriteDump(finalDump.c_str())) {
    std::fprintf(stderr, "steinkette-headless: --final-dump: cannot write %s\n", finalDump.c_str());
    code = 2;
  }
  if (toneFile != nullptr) {
    bool written = std::ferror(toneFile) == 0;
    if (std::fclose(toneFile) != 0 || !written) {
      std::fprintf(stderr, "steinkette-headless: --tone-log: cannot write %s\n", toneLog.c_str());
      code = 2;
    }
  }
  if (scriptFile != nullptr) std::fclose(scriptFile);
  std::fflush(stdout);
  return code;
}
