#pragma once
// A small independent reading of the DOS text files (palette, sprite, font, score
// file), written from the format rules and not from the readers, for the fuzz targets
// to compare against.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

struct Text {
  std::string_view Bytes;  // the readable text: everything before the first 1Ah
  size_t Pos = 0;
};

inline Text Readable(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  return Text{all.substr(0, all.find('\x1a'))};
}

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Past the next CR and an LF right after it; a lone LF is an ordinary byte.
inline void SkipLine(Text& t) {
  size_t cr = t.Bytes.find('\r', t.Pos);
  if (cr == std::string_view::npos) {
    t.Pos = t.Bytes.size();
    return;
  }
  t.Pos = cr + 1;
  if (t.Pos < t.Bytes.size() && t.Bytes[t.Pos] == '\n') ++t.Pos;
}

// The value of a number's text: sign, then decimal digits (magnitude within the
// signed 32-bit range) or "$" and at most 8 significant hexadecimal digits.
inline std::optional<int32_t> ValueOf(std::string_view word) {
  bool negative = false;
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
    negative = word[0] == '-';
    word.remove_prefix(1);
  }
  bool hex = !word.empty() && word[0] == '$';
  if (hex) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  if (word.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
      std::string_view::npos)
    return std::nullopt;
  size_t first = word.find_first_not_of('0');
  std::string significant(first == std::string_view::npos ? "0" : word.substr(first));
  if (hex) {
    if (significant.size() > 8) return std::nullopt;
    uint32_t v = static_cast<uint32_t>(std::stoul(significant, nullptr, 16));
    return static_cast<int32_t>(negative ? 0u - v : v);
  }
  if (significant.size() > 10) return std::nullopt;
  int64_t v = std::stoll(significant);
  if (v > (negative ? 2147483648LL : 2147483647LL)) return std::nullopt;
  return static_cast<int32_t>(negative ? -v : v);
}

// One number: nullopt where the reader must stop with error 106; 0 at the end.
inline std::optional<int32_t> ReadNumber(Text& t, size_t maxRun = 0) {
  while (t.Pos < t.Bytes.size() && IsBlank(t.Bytes[t.Pos])) ++t.Pos;
  if (t.Pos >= t.Bytes.size()) return 0;
  size_t end = t.Pos;
  while (end < t.Bytes.size() && !IsBlank(t.Bytes[end])) ++end;
  std::string_view word = t.Bytes.substr(t.Pos, end - t.Pos);
  if (maxRun != 0 && word.size() > maxRun) word = word.substr(0, maxRun);
  t.Pos = end;
  std::optional<int32_t> v = ValueOf(word);
  if (v) SkipLine(t);
  return v;
}

// The current line up to its CR, of which the first max characters; then past it.
inline std::string ReadLine(Text& t, size_t max) {
  size_t cr = t.Bytes.find('\r', t.Pos);
  size_t end = cr == std::string_view::npos ? t.Bytes.size() : cr;
  size_t n = end - t.Pos < max ? end - t.Pos : max;
  std::string line(t.Bytes.substr(t.Pos, n));
  SkipLine(t);
  return line;
}

}  // namespace model
