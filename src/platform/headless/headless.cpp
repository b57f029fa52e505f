// The headless platform: the Host hooks of the shared machine, driven by a script.
#include "platform/headless/headless.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "base/console.h"
#include "platform/machine.h"
#include "platform/platform.h"

std::string HeadlessConsole;
bool HeadlessConsoleMuted;
void (*HeadlessPollHook)();

namespace {

HeadlessOptions Options;
uint16_t SpeakerHz;

// The next script line, parsed but not yet applied.
struct PendingLine {
  bool Valid;
  bool Ended;  // the script has no more lines
  uint64_t TimeMs;
  char Text[4096];  // the line without its time
  int Number;       // 1-based line number, for messages
};
PendingLine Pending;
uint64_t LastTimeMs;

[[noreturn]] void BadScript(int line, const char* why) {
  std::fprintf(stderr, "steinkette-headless: script line %d: %s\n", line, why);
  throw HeadlessExit{ExitBadScript};
}

void StripComment(char* s) {
  if (char* hash = std::strchr(s, '#')) *hash = 0;
  size_t n = std::strlen(s);
  while (n > 0 && (s[n - 1] == '\n' || s[n - 1] == '\r' || s[n - 1] == ' ' || s[n - 1] == '\t'))
    s[--n] = 0;
}

// Reads lines until one with content; sets Pending. Reads only when needed, so a
// controlling process can answer a dump before sending the next line.
void FetchLine() {
  if (Pending.Valid || Pending.Ended) return;
  if (Options.Script == nullptr) {
    Pending.Ended = true;
    return;
  }
  char buf[4096];
  while (std::fgets(buf, sizeof buf, Options.Script) != nullptr) {
    ++Pending.Number;
    size_t len = std::strlen(buf);
    if (len == sizeof buf - 1 && buf[len - 1] != '\n') BadScript(Pending.Number, "line too long");
    // `text` keeps its blanks and its '#'; strip comments only from other commands.
    char* p = buf;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '#' || *p == '\n' || *p == '\r' || *p == 0) continue;
    char* end = nullptr;
    errno = 0;
    // strtoull alone would take "-5" and " +5"; the time is digits only.
    unsigned long long ms = *p >= '0' && *p <= '9' ? std::strtoull(p, &end, 10) : 0;
    if (end == nullptr || errno != 0 || (*end != ' ' && *end != '\t'))
      BadScript(Pending.Number, "expected '<ms> <command> [args]'");
    if (ms > UINT64_MAX / 1000) BadScript(Pending.Number, "time too large");
    if (ms < LastTimeMs) BadScript(Pending.Number, "times must not decrease");
    while (*end == ' ' || *end == '\t') ++end;
    bool isText = std::strncmp(end, "text", 4) == 0 && (end[4] == ' ' || end[4] == '\t');
    if (isText) {
      size_t n = std::strlen(end);
      while (n > 0 && (end[n - 1] == '\n' || end[n - 1] == '\r')) end[--n] = 0;
    } else {
      StripComment(end);
    }
    if (*end == 0) BadScript(Pending.Number, "missing command");
    LastTimeMs = ms;
    Pending.TimeMs = ms;
    std::snprintf(Pending.Text, sizeof Pending.Text, "%s", end);
    Pending.Valid = true;
    return;
  }
  Pending.Ended = true;
}

// Parses up to max integers after the command word; returns how many, or -1 on junk.
int ParseInts(const char* s, long* out, int max) {
  int n = 0;
  while (*s != 0) {
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == 0) break;
    if (n == max) return -1;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || errno != 0 || (*end != 0 && *end != ' ' && *end != '\t')) return -1;
    out[n++] = v;
    s = end;
  }
  return n;
}

const char* Argument(const char* text, const char* command) {
  const char* p = text + std::strlen(command);
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

bool IsCommand(const char* text, const char* command) {
  size_t n = std::strlen(command);
  return std::strncmp(text, command, n) == 0 && (text[n] == 0 || text[n] == ' ' || text[n] == '\t');
}

// Code page 437 for the characters of a `text` line given in UTF-8.
int Utf8ToCp437(const unsigned char*& p) {
  uint32_t u = *p++;
  if (u >= 0x80) {
    int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : 1;
    u &= (0x3F >> extra);
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) u = (u << 6) | (*p++ & 0x3F);
  }
  if (u < 0x80) return static_cast<int>(u);
  return Cp437UpperByte(u);
}

void Apply(const PendingLine& line) {
  const char* t = line.Text;
  long v[16];
  if (IsCommand(t, "mouse")) {
    int n = ParseInts(Argument(t, "mouse"), v, 3);
    if (n < 2 || v[0] < -32768 || v[0] > 32767 || v[1] < -32768 || v[1] > 32767 ||
        (n == 3 && (v[2] < 0 || v[2] > 7)))
      BadScript(line.Number, "mouse takes X Y [B] with B 0..7");
    DeviceMouseMoved(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
    DeviceButtons(n == 3 ? static_cast<uint8_t>(v[2]) : 0);
  } else if (IsCommand(t, "buttons")) {
    int n = ParseInts(Argument(t, "buttons"), v, 1);
    if (n != 1 || v[0] < 0 || v[0] > 7) BadScript(line.Number, "buttons takes B 0..7");
    DeviceButtons(static_cast<uint8_t>(v[0]));
  } else if (IsCommand(t, "key")) {
    int n = ParseInts(Argument(t, "key"), v, 16);
    if (n < 1) BadScript(line.Number, "key takes 1 to 16 codes 0..255");
    for (int i = 0; i < n; ++i)
      if (v[i] < 0 || v[i] > 255) BadScript(line.Number, "key codes are 0..255");
    for (int i = 0; i < n; ++i) KeyBufferPut(static_cast<uint8_t>(v[i]));
  } else if (IsCommand(t, "text")) {
    // "text" alone types nothing (the buffer past its end holds an older line).
    const unsigned char* p = reinterpret_cast<const unsigned char*>(t[4] == 0 ? t + 4 : t + 5);
    while (*p != 0) {
      int c = Utf8ToCp437(p);
      if (c >= 0) KeyBufferPut(static_cast<uint8_t>(c));
    }
  } else if (IsCommand(t, "screenshot")) {
    const char* file = Argument(t, "screenshot");
    if (*file == 0) BadScript(line.Number, "screenshot takes a file name");
    if (!WriteScreenshot(file)) BadScript(line.Number, "cannot write the screenshot");
  } else if (IsCommand(t, "dump")) {
    const char* file = Argument(t, "dump");
    if (*file == 0) BadScript(line.Number, "dump takes a file name");
    if (!WriteDump(file)) BadScript(line.Number, "cannot write the dump");
  } else if (IsCommand(t, "stop")) {
    throw HeadlessExit{ExitStopped};
  } else {
    BadScript(line.Number, "unknown command");
  }
}

// A run ends exactly at --max-ms, also when a long Delay would carry it past.
void CheckMaxTime() {
  if (MachineClockUs < Options.MaxMs * 1000) return;
  MachineClockUs = Options.MaxMs * 1000;
  throw HeadlessExit{ExitStopped};
}

}  // namespace

void HeadlessStart(const HeadlessOptions& options) {
  Options = options;
  Pending = PendingLine{};
  LastTimeMs = 0;
  SpeakerHz = 0;
  HeadlessConsole.clear();
  MachinePowerOn();
}

void HeadlessApplyDueLines() {
  for (;;) {
    FetchLine();
    if (!Pending.Valid || Pending.TimeMs * 1000 > MachineClockUs ||
        Pending.TimeMs > Options.MaxMs)
      break;
    Pending.Valid = false;
    Apply(Pending);
  }
  if (HeadlessPollHook != nullptr) HeadlessPollHook();
  CheckMaxTime();
}

void HostAfterAdvance() { HeadlessApplyDueLines(); }

void HostKeyStarved() {
  if (HeadlessPollHook != nullptr) {
    // The driver types: give it time until it does.
    MachineClockUs += 1000;
    HeadlessApplyDueLines();
    return;
  }
  FetchLine();
  if (!Pending.Valid) throw HeadlessExit{ExitStopped};
  // Waiting for a key: time runs on to the next script line.
  uint64_t due = Pending.TimeMs * 1000;
  if (due > Options.MaxMs * 1000) due = Options.MaxMs * 1000;
  if (due > MachineClockUs) MachineClockUs = due;
  HeadlessApplyDueLines();
}

void HostSpeaker(uint16_t hz) {
  if (hz == SpeakerHz) return;
  SpeakerHz = hz;
  if (Options.ToneLog == nullptr) return;
  if (hz == 0)
    std::fprintf(Options.ToneLog, "%llu off\n", static_cast<unsigned long long>(MachineClockUs));
  else
    std::fprintf(Options.ToneLog, "%llu %u\n", static_cast<unsigned long long>(MachineClockUs),
                 static_cast<unsigned>(hz));
}

void HostPointerWarped() {}
void HostVideoModeChanged() {}
bool HostAdapterIsVga() { return Options.Vga; }

void HostConsoleLine(std::string_view cp437) {
  std::string line = Cp437ToUtf8(cp437) + "\n";
  HeadlessConsole += line;
  if (!HeadlessConsoleMuted) WriteConsoleText(line);
}

uint32_t HostTimeOfDay() {
  return Options.Seed + static_cast<uint32_t>(MachineClockUs / 1000000);
}

void HostDelay(uint16_t) {}

[[noreturn]] void HostExit(int code) { throw HeadlessExit{code}; }
