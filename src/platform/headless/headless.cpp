// The headless platform: the Host hooks of the shared machine, driven by a script.
#include "platform/headless/headless.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "base/console.h"
#include "inspect/snapshots.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "shell/program.h"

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
  uint64_t TimeUs;
  char Text[4096];  // the line without its time
  int Number;       // 1-based line number, for messages
};
PendingLine Pending;
uint64_t LastTimeUs;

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

// A time in ms, digits only (strtoull alone would take "-5" and " +5"), with up to
// three more digits after a '.' for the microseconds of a recorded session. False when
// malformed; a time past the clock's range sets *tooLarge.
bool ParseTime(char* p, char** end, uint64_t* us, bool* tooLarge) {
  *tooLarge = false;
  if (*p < '0' || *p > '9') return false;
  errno = 0;
  unsigned long long ms = std::strtoull(p, end, 10);
  if (errno != 0) return false;
  uint64_t fraction = 0;
  if (**end == '.') {
    int digits = 0;
    for (++*end; **end >= '0' && **end <= '9' && digits < 3; ++*end, ++digits)
      fraction = fraction * 10 + static_cast<uint64_t>(**end - '0');
    if (digits == 0) return false;
    for (; digits < 3; ++digits) fraction *= 10;
  }
  *tooLarge = ms > UINT64_MAX / 1000 || ms * 1000 > UINT64_MAX - fraction;
  *us = *tooLarge ? 0 : ms * 1000 + fraction;
  return true;
}

// Reads one line into buf, NUL-terminated, with its line feed; false at the end of the
// script. A line that does not fit, holds a NUL byte or cannot be read ends the run.
bool ReadScriptLine(char* buf, size_t size) {
  size_t n = 0;
  int c = 0;
  while ((c = std::getc(Options.Script)) != EOF) {
    if (n == 0) ++Pending.Number;
    if (c == 0) BadScript(Pending.Number, "NUL byte in the line");
    if (n == size - 2 && c != '\n') BadScript(Pending.Number, "line too long");
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (std::ferror(Options.Script)) {
    if (n == 0) ++Pending.Number;
    BadScript(Pending.Number, "cannot read the script");
  }
  buf[n] = 0;
  return n > 0;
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
  while (ReadScriptLine(buf, sizeof buf)) {
    // `text` keeps its blanks and its '#'; strip comments only from other commands.
    char* p = buf;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '#' || *p == '\n' || *p == '\r' || *p == 0) continue;
    char* end = nullptr;
    uint64_t us = 0;
    bool tooLarge;
    if (!ParseTime(p, &end, &us, &tooLarge) || (*end != ' ' && *end != '\t'))
      BadScript(Pending.Number, "expected '<ms> <command> [args]'");
    if (tooLarge) BadScript(Pending.Number, "time too large");
    if (us < LastTimeUs) BadScript(Pending.Number, "times must not decrease");
    while (*end == ' ' || *end == '\t') ++end;
    bool isText = std::strncmp(end, "text", 4) == 0 && (end[4] == ' ' || end[4] == '\t');
    if (isText) {
      size_t n = std::strlen(end);
      while (n > 0 && (end[n - 1] == '\n' || end[n - 1] == '\r')) end[--n] = 0;
    } else {
      StripComment(end);
    }
    if (*end == 0) BadScript(Pending.Number, "missing command");
    LastTimeUs = us;
    Pending.TimeUs = us;
    std::snprintf(Pending.Text, sizeof Pending.Text, "%s", end);
    Pending.Valid = true;
    return;
  }
  Pending.Ended = true;
}

// Parses the integers after the command word; returns how many, or -1 on junk or more
// than max. Only the first `keep` are stored in out.
int ParseInts(const char* s, long long* out, int keep, int max) {
  int n = 0;
  while (*s != 0) {
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == 0) break;
    if (n == max) return -1;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || errno != 0 || (*end != 0 && *end != ' ' && *end != '\t')) return -1;
    if (n < keep) out[n] = v;
    ++n;
    s = end;
  }
  return n;
}

int ParseInts(const char* s, long long* out, int max) { return ParseInts(s, out, max, max); }

// Calls put for each integer after the command word, in order; -1 on junk, else how
// many there were. Nothing is put when any of them is junk.
template <typename Put>
int ForEachInt(const char* s, Put put) {
  int n = ParseInts(s, nullptr, 0, INT32_MAX);
  if (n < 0) return n;
  while (*s != 0) {
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == 0) break;
    char* end = nullptr;
    put(std::strtoll(s, &end, 10));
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

// The next character of a `text` line: its code point, or -1 where the bytes are not
// well-formed UTF-8 (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, beyond U+10FFFF).
int32_t NextCodePoint(const unsigned char*& p) {
  uint32_t lead = *p++;
  if (lead < 0x80) return static_cast<int32_t>(lead);
  int extra = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
            : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
  if (extra == 0) return -1;
  uint32_t u = lead & (0x3Fu >> extra);
  for (int i = 0; i < extra; ++i, ++p) {
    if ((*p & 0xC0) != 0x80) return -1;
    u = (u << 6) | (*p & 0x3Fu);
  }
  static constexpr uint32_t Smallest[4] = {0, 0x80, 0x800, 0x10000};
  if (u < Smallest[extra] || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return -1;
  return static_cast<int32_t>(u);
}

// Code page 437 for the characters of a `text` line, or -1 for one the page lacks.
int ToCp437(uint32_t u) { return u < 0x80 ? static_cast<int>(u) : Cp437UpperByte(u); }

// The lines a recorded session adds: the seed it drew, the machine clock brought up to
// real time.
void ApplySessionLine(const PendingLine& line) {
  const char* t = line.Text;
  if (IsCommand(t, "seed")) {
    long long v[1];
    if (ParseInts(Argument(t, "seed"), v, 1) != 1 || v[0] < 0 || v[0] > UINT32_MAX)
      BadScript(line.Number, "seed takes N 0..4294967295");
    Options.Seed = static_cast<uint32_t>(v[0]);
  } else if (IsCommand(t, "clock")) {
    char* end = nullptr;
    uint64_t us = 0;
    bool tooLarge;
    char* p = const_cast<char*>(Argument(t, "clock"));
    if (!ParseTime(p, &end, &us, &tooLarge) || *end != 0 || tooLarge)
      BadScript(line.Number, "clock takes a time in ms");
    if (us > MachineClockUs) MachineClockUs = us;  // never back
  }
}

void Apply(const PendingLine& line) {
  const char* t = line.Text;
  long long v[16];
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
    // Any number of codes; the buffer keeps what fits and drops the rest, as the BIOS.
    const char* codes = Argument(t, "key");
    bool inRange = true;
    int n = ForEachInt(codes, [&](long long c) { inRange = inRange && c >= 0 && c <= 255; });
    if (n < 1) BadScript(line.Number, "key takes codes 0..255");
    if (!inRange) BadScript(line.Number, "key codes are 0..255");
    ForEachInt(codes, [](long long c) { KeyBufferPut(static_cast<uint8_t>(c)); });
  } else if (IsCommand(t, "text")) {
    // "text" alone types nothing (the buffer past its end holds an older line).
    const unsigned char* start = reinterpret_cast<const unsigned char*>(t[4] == 0 ? t + 4 : t + 5);
    for (const unsigned char* p = start; *p != 0;)
      if (NextCodePoint(p) < 0) BadScript(line.Number, "text is not valid UTF-8");
    for (const unsigned char* p = start; *p != 0;) {
      int c = ToCp437(static_cast<uint32_t>(NextCodePoint(p)));
      if (c >= 0) KeyBufferPut(static_cast<uint8_t>(c));
    }
  } else if (IsCommand(t, "quit")) {
    if (*Argument(t, "quit") != 0) BadScript(line.Number, "quit takes nothing");
    // The host asks the program to end, as a closed window or SIGTERM does.
    HostRequestedQuit();
  } else if (IsCommand(t, "screenshot")) {
    const char* file = Argument(t, "screenshot");
    if (*file == 0) BadScript(line.Number, "screenshot takes a file name");
    if (!WriteScreenshot(file)) BadScript(line.Number, "cannot write the screenshot");
  } else if (IsCommand(t, "dump")) {
    const char* file = Argument(t, "dump");
    if (*file == 0) BadScript(line.Number, "dump takes a file name");
    if (!WriteDump(file)) BadScript(line.Number, "cannot write the dump");
  } else if (IsCommand(t, "seed") || IsCommand(t, "clock")) {
    ApplySessionLine(line);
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
  LastTimeUs = 0;
  SpeakerHz = 0;
  HeadlessConsole.clear();
  MachinePowerOn();
}

void HeadlessApplyDueLines() {
  for (;;) {
    FetchLine();
    if (!Pending.Valid || Pending.TimeUs > MachineClockUs || Pending.TimeUs > Options.MaxMs * 1000)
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
  uint64_t due = Pending.TimeUs;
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
  // A recorded session starts with the seed it drew, before the program's first look.
  FetchLine();
  if (Pending.Valid && IsCommand(Pending.Text, "seed") && Pending.TimeUs <= MachineClockUs) {
    Pending.Valid = false;
    ApplySessionLine(Pending);
  }
  return Options.Seed + static_cast<uint32_t>(MachineClockUs / 1000000);
}

void HostDelay(uint16_t) {}

[[noreturn]] void HostExit(int code) { throw HeadlessExit{code}; }
