/*
 * Turns palettes, sprites, font sources and high scores into text files with one value or row per
 * line. Each writer collects its lines in a vector, DosLines joins them, and WriteBytes puts the
 * result on disk through a temporary file. Checks on the input run before WriteBytes is reached,
 * so rejected input leaves an existing target untouched.
 */
#include "data_writers.h"

#include <strings.h>

#include <fstream>
#include <stdexcept>

void WriteBytes(const std::filesystem::path& file, const uint8_t* bytes, size_t size) {
  std::filesystem::path temporary = file;
  // Appends to the full name, giving score.dat.tmp beside score.dat, so the rename stays within
  // one directory.
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  // The block above has closed the stream by now, so the target name only ever receives a file
  // whose writing is over.
  std::filesystem::rename(temporary, file);
}

// The last line gets its CR LF too, and an empty list gives an empty string.
std::string DosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

namespace {

void WriteTextFile(const std::filesystem::path& file, const std::string& text) {
  WriteBytes(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

void WritePaletteFile(const std::filesystem::path& file, const PaletteDesign& design) {
  std::vector<std::string> lines;
  for (const PaletteColour& c : design.Colours)
    for (int v : {c.Red, c.Green, c.Blue}) lines.push_back(std::to_string(v));
  WriteTextFile(file, DosLines(lines));
}

void WriteSpriteFile(const std::filesystem::path& file, const SpriteGrid& sprite) {
  std::vector<std::string> lines{std::to_string(sprite.Width), std::to_string(sprite.Height)};
  // x is the outer loop: a sprite 2 wide and 3 high gives 8 lines, its size and then (0,0), (0,1),
  // (0,2), (1,0) and so on.
  for (int x = 0; x < sprite.Width; ++x)
    for (int y = 0; y < sprite.Height; ++y) lines.push_back(std::to_string(sprite.At(x, y)));
  WriteTextFile(file, DosLines(lines));
}

void WriteFontFile(const std::filesystem::path& source, const std::filesystem::path& file) {
  constexpr int Glyphs = 81, Rows = 8;
  std::ifstream in(source, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + source.string());
  std::vector<std::string> lines;
  std::string text;
  while (std::getline(in, text)) {
    // Accepts sources with either line ending; the CR must go before the length check, or a full
    // row would count as 9 characters.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const int lineNumber = static_cast<int>(lines.size()) + 1;
    if (text.size() > 8 || text.find_first_not_of(" *+") != std::string::npos)
      throw std::runtime_error(source.string() + ":" + std::to_string(lineNumber) +
                               ": a glyph row is at most 8 characters of ' ', '*' and '+'");
    text.resize(8, ' ');  // trailing blanks may have been trimmed by an editor
    lines.push_back(text);
  }
  if (lines.size() != Glyphs * Rows)
    throw std::runtime_error(source.string() + ": expected 648 glyph rows, found " + std::to_string(lines.size()));
  WriteTextFile(file, DosLines(lines));
}

bool WriteStartingScores(const std::filesystem::path& directory, const std::vector<ScorePlace>& places) {
  // Compares without regard to case, so an existing SCORE.DAT also stops the write on a
  // case-sensitive file system.
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (strcasecmp(entry.path().filename().string().c_str(), "score.dat") == 0) return false;
  std::vector<std::string> lines;
  for (const ScorePlace& place : places) {
    if (place.Name.size() > 8) throw std::runtime_error("high-score name longer than 8 characters");
    // Name and score alternate, the layout the contact sheet's ScoreLines reads back.
    lines.push_back(place.Name);
    lines.push_back(std::to_string(place.Score));
  }
  WriteTextFile(directory / "score.dat", DosLines(lines));
  return true;
}
