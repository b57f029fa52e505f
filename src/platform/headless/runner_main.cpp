// steinkette-headless: runs the whole program on the scripted machine.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "platform/headless/headless.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  CLI::App app{"Runs Steinkette on a scripted machine with a virtual clock."};
  // On Windows CLI11 would read "/name" as an option; a path there is a path.
  app.allow_windows_style_options(false);
  HeadlessOptions options;
  std::string adapter = "vga", toneLog, finalDump, script;
  app.add_option("--seed", options.Seed, "time of day at start, in seconds");
  app.add_option("--adapter", adapter, "display adapter")->check(CLI::IsMember({"vga", "ega"}));
  app.add_option("--max-ms", options.MaxMs, "end the run when the clock reaches this");
  app.add_option("--tone-log", toneLog, "write every speaker change here");
  app.add_option("--final-dump", finalDump, "write a last dump here when the run ends");
  app.add_option("script", script, "script file, or - for standard input");
  CLI11_PARSE(app, argc, argv);
  options.Vga = adapter == "vga";

  FILE* toneFile = nullptr;
  if (!toneLog.empty()) {
    toneFile = std::fopen(toneLog.c_str(), "w");
    if (toneFile == nullptr) {
      std::fprintf(stderr, "steinkette-headless: cannot write %s\n", toneLog.c_str());
      return 2;
    }
    options.ToneLog = toneFile;
  }
  FILE* scriptFile = nullptr;
  if (script == "-") {
    options.Script = stdin;
  } else if (!script.empty()) {
    scriptFile = std::fopen(script.c_str(), "r");
    if (scriptFile == nullptr) {
      std::fprintf(stderr, "steinkette-headless: cannot read %s\n", script.c_str());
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
    std::fprintf(stderr, "steinkette-headless: cannot write %s\n", finalDump.c_str());
  }
  if (toneFile != nullptr) std::fclose(toneFile);
  if (scriptFile != nullptr) std::fclose(scriptFile);
  std::fflush(stdout);
  return code;
}
