// settings.ini: "key=value" lines, '#' comments. Written whole at exit, so that a crash
// leaves the previous file.
#include "desktop/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "base/host_files.h"
#include "base/runtime_error.h"

namespace {

// Accepts only an optional minus sign and decimal digits; "+5", "5 " and "" are refused. The limit
// of 9 characters keeps atoi within int: the largest text is 999999999. On failure *out is left
// untouched.
bool ParseInt(const std::string& text, int lo, int hi, int* out) {
  if (text.empty() || text.size() > 9) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  // A lone "-" has no digits, and atoi would take it as 0.
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  int v = std::atoi(text.c_str());
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Strips blanks at both ends, and the CR too, so a file with CR LF line ends reads like one with
// plain LF.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  // Text of blanks alone must leave here: substr throws when its start is npos.
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Applies one "key=value"; false when the key is unknown or the value damaged.
bool Apply(const std::string& key, const std::string& value, WindowOptions& o) {
  int v;
  if (key == "fullscreen") {
    if (value != "yes" && value != "no") return false;
    o.Fullscreen = value == "yes";
  } else if (key == "size") {
    size_t x = value.find('x');
    int w, h;
    // Both halves go into locals first, so "800x99999" is refused as a whole instead of changing
    // the width alone. The halves are not trimmed: "800 x 600" is refused as well.
    if (x == std::string::npos || !ParseInt(value.substr(0, x), 320, 16384, &w) ||
        !ParseInt(value.substr(x + 1), 240, 12288, &h))
      return false;
    o.Width = w;
    o.Height = h;
  } else if (key == "position") {
    size_t comma = value.find(',');
    int x, y;
    if (comma == std::string::npos || !ParseInt(value.substr(0, comma), -65535, 65535, &x) ||
        !ParseInt(value.substr(comma + 1), -65535, 65535, &y))
      return false;
    o.X = x;
    o.Y = y;
  } else if (key == "scaling") {
    // Scale and Smooth are set together in each branch, so a later line, or one that overrides an
    // earlier default, leaves no mixed mode. Scale 0 stands for both "fill" and "smooth"; Smooth
    // tells them apart.
    if (value == "fill") {
      o.Scale = 0;
      o.Smooth = false;
    } else if (value == "smooth") {
      o.Scale = 0;
      o.Smooth = true;
    } else if (ParseInt(value, 1, 64, &v)) {
      o.Scale = v;
      o.Smooth = false;
    } else {
      return false;
    }
  } else if (key == "volume") {
    if (!ParseInt(value, 0, 100, &v)) return false;
    o.Volume = v;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Good lines take effect as they are met, even when others are bad. Keys the file does not name
// keep what options held on entry, and of a repeated key the last good line counts.
void ReadSettings(const std::filesystem::path& file, WindowOptions& options) {
  // A settings file is a few short lines: one larger than this is not ours. Only a
  // regular file is read, so that a FIFO or a device cannot hold up the start.
  constexpr size_t MaxSize = 64 * 1024;
  std::string name = file.string();
  HostFile in;
  int code = HostOpenRegularFile(name.c_str(), in);
  // No file yet is an ordinary start and gets no warning.
  if (code == ErrorFileNotFound || code == ErrorPathNotFound) return;
  if (code != 0) {
    std::fprintf(stderr, "steinkette: %s: passed over (%s)\n", name.c_str(),
                 code == ErrorAccessDenied ? "not a regular file, or not readable" : "cannot be read");
    return;
  }
  // One byte more than allowed: a full buffer then proves that the file is too large, without
  // asking for its size.
  std::string text(MaxSize + 1, '\0');
  size_t got = 0;
  code = HostReadFile(in, reinterpret_cast<uint8_t*>(text.data()), text.size(), got);
  HostCloseFile(in);
  if (code != 0 || got > MaxSize) {
    std::fprintf(stderr, "steinkette: %s: passed over (%s)\n", name.c_str(),
                 code != 0 ? "cannot be read" : "larger than 64 KiB, not a settings file");
    return;
  }
  text.resize(got);
  std::string bad;
  int number = 0, badCount = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string t = Trim(text.substr(at, end - at));
    // For a last line without a newline this steps past the size and ends the loop: "a=1\nb=2" has
    // 7 bytes, and at goes 0, 4, 8.
    at = end + 1;
    ++number;
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    // The split is at the first '=', and Apply runs only on a line that has one and holds no NUL
    // byte.
    bool ok = eq != std::string::npos && t.find('\0') == std::string::npos &&
              Apply(Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), options);
    // Every bad line is counted, but only the first five numbers are listed; with seven, the
    // warning names five and adds "and more".
    if (!ok && ++badCount <= 5) bad += (bad.empty() ? "" : ", ") + std::to_string(number);
  }
  if (badCount > 0)
    std::fprintf(stderr, "steinkette: %s: passed over line%s %s%s (not a setting)\n", name.c_str(),
                 badCount > 1 ? "s" : "", bad.c_str(), badCount > 5 ? " and more" : "");
}

// Must write the forms that Apply understands, or a stored setting is passed over at the next
// start.
std::string SettingsText(const WindowOptions& o) {
  std::string s = "# Steinkette, written at every exit; options on the command line win.\n";
  s += std::string("fullscreen=") + (o.Fullscreen ? "yes" : "no") + "\n";
  if (o.Width > 0 && o.Height > 0)
    s += "size=" + std::to_string(o.Width) + "x" + std::to_string(o.Height) + "\n";
  // Written only when both coordinates differ from those of a fresh WindowOptions; otherwise the
  // line is left out and the reader keeps its own defaults.
  if (o.X != WindowOptions{}.X && o.Y != WindowOptions{}.Y)
    s += "position=" + std::to_string(o.X) + "," + std::to_string(o.Y) + "\n";
  // Smooth is asked first, as it outranks a whole-number Scale; Scale 0 without Smooth becomes
  // "fill".
  s += "scaling=" + (o.Smooth ? std::string("smooth") : o.Scale > 0 ? std::to_string(o.Scale) : "fill") + "\n";
  s += "volume=" + std::to_string(o.Volume) + "\n";
  return s;
}

bool WriteSettings(const std::filesystem::path& file, const WindowOptions& options) {
  std::error_code error;
  // The error code overload does not throw on a file system error; the result is not looked at,
  // since the store below decides what is reported.
  std::filesystem::create_directories(file.parent_path(), error);
  std::string text = SettingsText(options);
  // A temporary file beside it, synced and renamed: a crash keeps the old settings.
  int code = HostStoreFile(file.string().c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (code != 0)
    std::fprintf(stderr, "steinkette: cannot store the settings in %s (error %d)\n", file.string().c_str(), code);
  return code == 0;
}
