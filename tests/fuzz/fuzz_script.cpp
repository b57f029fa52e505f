// The headless runner's script reader, reached as the program reaches it: platform calls
// on a machine started with the script. A small model of the script rules runs beside
// it and predicts every key, pointer position, button state and clock reading, and how
// the run ends (2 with the number of the bad line, or 124).
#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint64_t MaxMs = 60000;
constexpr size_t LongestLine = 4094;  // characters before the line feed
constexpr uint64_t LargestTimeMs = UINT64_MAX / 1000;

struct End {
  int Code;
  int Line;  // the bad line for code 2
};

// A script line as the model reads it.
struct Line {
  int Number;
  bool Bad;  // rejected as soon as it is read
  uint64_t TimeUs;
  std::string Command;  // without the time, comment and trailing blanks
};

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A time in ms with up to three digits of microseconds after a '.': how many characters
// it takes at i, or 0 for none or a bare '.'; *tooLarge past the clock's range.
size_t TimeDigits(std::string_view s, size_t i, uint64_t* us, bool* tooLarge) {
  size_t digits = i;
  unsigned __int128 ms = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') {
    ms = ms * 10 + static_cast<unsigned>(s[digits] - '0');
    if (ms > LargestTimeMs) ms = LargestTimeMs + 1;
    ++digits;
  }
  if (digits == i) return 0;
  unsigned __int128 fraction = 0;
  if (digits < s.size() && s[digits] == '.') {
    size_t f = digits + 1;
    unsigned scale = 100;
    for (; f < s.size() && f < digits + 4 && s[f] >= '0' && s[f] <= '9'; ++f, scale /= 10)
      fraction += static_cast<unsigned>(s[f] - '0') * scale;
    if (f == digits + 1) return 0;
    digits = f;
  }
  unsigned __int128 total = ms * 1000 + fraction;
  *tooLarge = ms > LargestTimeMs || total > UINT64_MAX;
  *us = *tooLarge ? 0 : static_cast<uint64_t>(total);
  return digits - i;
}

std::vector<Line> ReadLines(std::string_view script) {
  std::vector<Line> lines;
  uint64_t last = 0;
  int number = 0;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t nl = script.find('\n', pos);
    std::string_view s = script.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    pos = nl == std::string_view::npos ? script.size() : nl + 1;
    ++number;
    if (s.size() > LongestLine || s.find('\0') != std::string_view::npos) {
      lines.push_back({number, true, 0, {}});
      continue;
    }
    size_t i = 0;
    while (i < s.size() && IsSpaceOrTab(s[i])) ++i;
    if (i == s.size() || s[i] == '#' || s[i] == '\r') continue;
    Line line{number, true, 0, {}};
    lines.push_back(line);
    uint64_t us = 0;
    bool tooLarge = false;
    size_t digits = i + TimeDigits(s, i, &us, &tooLarge);
    if (digits == i || digits == s.size() || !IsSpaceOrTab(s[digits]) || tooLarge ||
        us < last)
      continue;
    i = digits;
    while (i < s.size() && IsSpaceOrTab(s[i])) ++i;
    std::string command(s.substr(i));
    bool isText = command.size() > 4 && command.compare(0, 4, "text") == 0 &&
                  IsSpaceOrTab(command[4]);
    if (!isText) command = command.substr(0, command.find('#'));
    while (!command.empty() &&
           (command.back() == '\r' || (!isText && IsSpaceOrTab(command.back()))))
      command.pop_back();
    if (command.empty()) continue;
    last = us;
    lines.back() = {number, false, last, command};
  }
  return lines;
}

// Integers separated by blanks or tabs, each an optional sign and decimal digits in
// the range of long (other white space before a number is passed over too); nullopt for
// anything else or more than max of them.
std::optional<std::vector<long>> Integers(std::string_view s, size_t max) {
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::vector<long> out;
  size_t i = 0;
  for (;;) {
    while (i < s.size() && IsSpaceOrTab(s[i])) ++i;
    if (i == s.size()) return out;
    if (out.size() == max) return std::nullopt;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = i;
    __int128 v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
      if (v <= (__int128{1} << 64)) v = v * 10 + (s[i] - '0');
    if (i == digits || (i < s.size() && !IsSpaceOrTab(s[i]))) return std::nullopt;
    if (negative) v = -v;
    if (v > LONG_MAX || v < LONG_MIN) return std::nullopt;
    out.push_back(static_cast<long>(v));
  }
}

// Key codes for UTF-8 text, or nullopt for bytes that are not well-formed UTF-8 (a bad
// line). Characters outside code page 437 are dropped.
std::optional<std::vector<uint8_t>> TextCodes(std::string_view s) {
  static const std::map<uint32_t, uint8_t> fromUnicode = [] {
    std::map<uint32_t, uint8_t> m;
    for (int c = 128; c < 256; ++c) {
      std::string u = Cp437ToUtf8(std::string(1, static_cast<char>(c)));
      uint32_t v = u.size() == 2 ? ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu)
                                 : ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
      m.emplace(v, static_cast<uint8_t>(c));
    }
    return m;
  }();
  std::vector<uint8_t> codes;
  size_t i = 0;
  while (i < s.size()) {
    uint8_t lead = static_cast<uint8_t>(s[i++]);
    if (lead < 0x80) {
      codes.push_back(lead);
      continue;
    }
    size_t extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : 0;
    if (extra == 0) return std::nullopt;
    uint32_t u = lead & (0x3Fu >> extra);
    for (size_t k = 0; k < extra; ++k, ++i) {
      if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return std::nullopt;
      u = (u << 6) | (static_cast<uint8_t>(s[i]) & 0x3Fu);
    }
    const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    if (u < smallest[extra] || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return std::nullopt;
    if (u < 0x80) {
      codes.push_back(static_cast<uint8_t>(u));
    } else if (auto it = fromUnicode.find(u); it != fromUnicode.end()) {
      codes.push_back(it->second);
    }
  }
  return codes;
}

bool IsCommand(const std::string& text, std::string_view word) {
  return text.compare(0, word.size(), word) == 0 &&
         (text.size() == word.size() || IsSpaceOrTab(text[word.size()]));
}

std::string_view ArgumentOf(const std::string& text, std::string_view word) {
  std::string_view rest = std::string_view(text).substr(word.size());
  while (!rest.empty() && IsSpaceOrTab(rest[0])) rest.remove_prefix(1);
  return rest;
}

// The machine as the script moves it.
struct Model {
  std::vector<Line> Lines;
  size_t Next = 0;
  std::optional<Line> Pending;
  uint64_t ClockUs = 0;
  std::deque<uint8_t> Keys;
  int16_t X = 320, Y = 100;
  uint8_t Buttons = 0;
  bool Predictable = true;

  void Fetch() {
    if (Pending || Next == Lines.size()) return;
    const Line& line = Lines[Next++];
    if (line.Bad) throw End{2, line.Number};
    Pending = line;
  }

  void Put(uint8_t code) {
    if (Keys.size() < KeyBufferSize) Keys.push_back(code);
  }

  void Apply(const Line& line) {
    const std::string& t = line.Command;
    auto bad = [&] { throw End{2, line.Number}; };
    if (IsCommand(t, "mouse")) {
      auto v = Integers(ArgumentOf(t, "mouse"), 3);
      if (!v || v->size() < 2 || (*v)[0] < -32768 || (*v)[0] > 32767 || (*v)[1] < -32768 ||
          (*v)[1] > 32767 || (v->size() == 3 && ((*v)[2] < 0 || (*v)[2] > 7)))
        bad();
      X = static_cast<int16_t>(std::clamp<long>((*v)[0], 0, 639));
      Y = static_cast<int16_t>(std::clamp<long>((*v)[1], 0, 199));
      Buttons = v->size() == 3 ? static_cast<uint8_t>((*v)[2]) : 0;
    } else if (IsCommand(t, "buttons")) {
      auto v = Integers(ArgumentOf(t, "buttons"), 1);
      if (!v || v->size() != 1 || (*v)[0] < 0 || (*v)[0] > 7) bad();
      Buttons = static_cast<uint8_t>((*v)[0]);
    } else if (IsCommand(t, "key")) {
      auto v = Integers(ArgumentOf(t, "key"), SIZE_MAX);
      if (!v || v->empty()) bad();
      for (long c : *v)
        if (c < 0 || c > 255) bad();
      for (long c : *v) Put(static_cast<uint8_t>(c));
    } else if (IsCommand(t, "text")) {
      auto codes = TextCodes(t.size() > 4 ? std::string_view(t).substr(5) : std::string_view());
      if (!codes) bad();
      for (uint8_t c : *codes) Put(c);
    } else if (IsCommand(t, "screenshot") || IsCommand(t, "dump")) {
      std::string_view file = ArgumentOf(t, IsCommand(t, "dump") ? "dump" : "screenshot");
      // Written to the name plus ".tmp", then renamed.
      if (file.empty() || file.size() > 251 || file == "." || file == "..") bad();
    } else if (IsCommand(t, "seed")) {
      auto v = Integers(ArgumentOf(t, "seed"), 1);
      if (!v || v->size() != 1 || (*v)[0] < 0 || (*v)[0] > UINT32_MAX) bad();
    } else if (IsCommand(t, "clock")) {
      std::string_view a = ArgumentOf(t, "clock");
      uint64_t us = 0;
      bool tooLarge = false;
      size_t n = TimeDigits(a, 0, &us, &tooLarge);
      if (n == 0 || n != a.size() || tooLarge) bad();
      ClockUs = std::max(ClockUs, us);
    } else if (IsCommand(t, "stop")) {
      throw End{ExitStopped, 0};
    } else if (IsCommand(t, "quit")) {
      // The host's quit; no table was read, so nothing is written: exit code 0.
      if (!ArgumentOf(t, "quit").empty()) bad();
      throw End{0, 0};
    } else {
      bad();
    }
  }

  void ApplyDue() {
    for (;;) {
      Fetch();
      // Lines after the end of the run are never applied, also when a Delay passes it.
      if (!Pending || Pending->TimeUs > ClockUs || Pending->TimeUs > MaxMs * 1000) break;
      Line line = *Pending;
      Pending.reset();
      Apply(line);
    }
    if (ClockUs >= MaxMs * 1000) throw End{ExitStopped, 0};
  }

  void Query() {
    ClockUs += QueryCostUs;
    ApplyDue();
  }

  void Delay(uint16_t ms) {
    ClockUs += uint64_t{ms} * 1000;
    ApplyDue();
  }

  uint8_t ReadKey() {
    Query();
    while (Keys.empty()) {
      Fetch();
      if (!Pending) throw End{ExitStopped, 0};
      uint64_t due = std::min(Pending->TimeUs, MaxMs * 1000);
      ClockUs = std::max(ClockUs, due);
      ApplyDue();
    }
    uint8_t c = Keys.front();
    Keys.pop_front();
    return c;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  // Only file names without a directory, so that every file lands in our directory;
  // and few pictures, which are slow to write.
  if (script.find('/') != std::string_view::npos) return -1;
  size_t writes = 0;
  for (size_t p = script.find("screenshot"); p != std::string_view::npos;
       p = script.find("screenshot", p + 1))
    ++writes;
  if (writes > 4) return -1;

  std::string copy(script);
  FILE* file = fmemopen(copy.data(), copy.size(), "r");
  if (size == 0) file = std::fopen("/dev/null", "r");  // an empty script, not one NUL byte
  HeadlessOptions options;
  options.MaxMs = MaxMs;
  options.Script = file;
  HeadlessStart(options);

  char* messages = nullptr;
  size_t messagesSize = 0;
  FILE* savedStderr = stderr;
  stderr = open_memstream(&messages, &messagesSize);

  Model model;
  model.Lines = ReadLines(script);

  std::optional<End> modelEnd;
  int machineEnd = -1;
  for (int pass = 0; machineEnd == -1; ++pass) {
    int64_t expected = 0, got = 0;
    auto onModel = [&](auto f) {
      if (!model.Predictable || modelEnd) return;
      try {
        f();
      } catch (const End& e) {
        if (e.Code == -1) model.Predictable = false;
        else modelEnd = e;
      }
    };
    try {
      switch (pass % 5) {
        case 0:
          onModel([&] { model.Query(); expected = model.X; });
          got = PcMouseX();
          break;
        case 1:
          onModel([&] { model.Query(); expected = model.Y; });
          got = PcMouseY();
          break;
        case 2:
          onModel([&] { model.Query(); expected = model.Buttons; });
          got = PcMouseButtons();
          break;
        case 3:
          onModel([&] { model.Delay(3); });
          PcDelay(3);
          break;
        case 4:
          onModel([&] { expected = model.ReadKey(); });
          got = PcReadKey();
          break;
      }
    } catch (const HeadlessExit& e) {
      machineEnd = e.Code;
    }
    if (!model.Predictable) continue;
    fuzz::Require(modelEnd.has_value() == (machineEnd != -1), "the run ended at another step");
    if (machineEnd != -1) break;
    fuzz::Require(expected == got, "a key, position or button differs from the script");
    fuzz::Require(MachineClockUs == model.ClockUs, "the clock differs from the script");
    fuzz::Require(KeyBuffer.Count == model.Keys.size(), "the key buffer differs");
  }
  std::fclose(stderr);
  stderr = savedStderr;
  std::fclose(file);
  std::string said(messages, messagesSize);
  free(messages);

  fuzz::Require(machineEnd == ExitStopped || machineEnd == ExitBadScript || machineEnd == 0,
                "a script run ends with 124, 2 or, after quit, 0");
  if (model.Predictable) {
    fuzz::Require(machineEnd == modelEnd->Code, "the run ended with another code");
    if (machineEnd == ExitBadScript) {
      std::string expected = "script line " + std::to_string(modelEnd->Line) + ": ";
      fuzz::Require(said.find(expected) != std::string::npos, "the message names another line");
    }
  }
  if (machineEnd == ExitBadScript)
    fuzz::Require(said.starts_with("steinkette-headless: script line ") && said.ends_with("\n") &&
                      said.find('\n') == said.size() - 1,
                  "a bad script gets one message line");
  for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry);
  return 0;
}
