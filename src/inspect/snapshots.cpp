// Screenshots and state dumps of the headless runner.
#include <png.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "base/host_files.h"
#include "display/font.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "scores/highscores.h"
#include "shell/program.h"

namespace {

uint8_t Scale6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

bool RenameInto(const std::string& temporary, const char* path) {
  if (HostReplaceFile(temporary.c_str(), path) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

std::string Utf8(const ShortString8& s) { return Cp437ToUtf8(View(s)); }

}  // namespace

bool WriteScreenshot(const char* path) {
  std::string temporary = std::string(path) + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(temporary.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static uint8_t row[320 * 3];
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t* c = Dac[Screen[320 * y + x]];
      row[3 * x] = Scale6(c[0]);
      row[3 * x + 1] = Scale6(c[1]);
      row[3 * x + 2] = Scale6(c[2]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return RenameInto(temporary, path);
}

std::string DumpJson() {
  using nlohmann::json;
  json j;
  j["time_ms"] = MachineClockUs / 1000;
  j["ProgramState"] = ProgramState;
  j["ResourcesLoaded"] = ResourcesLoaded;
  j["GameMode"] = GameMode;
  j["InstructionsWanted"] = InstructionsWanted;
  j["RoundNumber"] = RoundNumber;
  j["CurrentPlayer"] = CurrentPlayer;
  j["PlayerName"] = {Utf8(PlayerName[1]), Utf8(PlayerName[2])};
  j["PlayerScore"] = {PlayerScore[1], PlayerScore[2]};
  j["HandCount"] = {HandCount[1], HandCount[2]};
  json bases = json::array(), symbols = json::array();
  for (int p = 1; p <= 2; ++p) {
    json b = json::array(), s = json::array();
    for (int k = 1; k <= 8; ++k) {
      b.push_back(HandBase[p][k]);
      s.push_back(HandSymbol[p][k]);
    }
    bases.push_back(b);
    symbols.push_back(s);
  }
  j["HandBase"] = bases;
  j["HandSymbol"] = symbols;
  j["SelectedSlot"] = SelectedSlot;
  j["TileLaidFlag"] = TileLaidFlag;
  j["DrawButtonState"] = DrawButtonState;
  j["BlinkTimer"] = BlinkTimer;
  j["ChainEnd"] = {{ChainEndColumn[1], ChainEndRow[1]}, {ChainEndColumn[2], ChainEndRow[2]}};
  json baseLayer = json::array(), symbolLayer = json::array();
  for (int c = 0; c < 18; ++c) {
    json bc = json::array(), sc = json::array();
    for (int r = 0; r < 9; ++r) {
      bc.push_back(BaseLayer[c][r]);
      sc.push_back(SymbolLayer[c][r]);
    }
    baseLayer.push_back(bc);
    symbolLayer.push_back(sc);
  }
  j["BaseLayer"] = baseLayer;
  j["SymbolLayer"] = symbolLayer;
  json specials = json::array();
  for (int r = 1; r <= 5; ++r) specials.push_back({RoundSpecials[r][1], RoundSpecials[r][2]});
  j["RoundSpecials"] = specials;
  json table = json::array();
  for (int i = 1; i <= 4; ++i)
    table.push_back({{"name", Utf8(HighScoreTable[i].Name)}, {"value", HighScoreTable[i].Value}});
  j["HighScoreTable"] = table;
  j["TextCursor"] = {TextCursor.Column, TextCursor.Row};
  j["TextColour"] = TextColour;
  j["VideoMode"] = VideoMode == BiosModeGraphics ? "graphics" : "text";
  j["Mouse"] = {{"x", MouseDriver.X},
                {"y", MouseDriver.Y},
                {"buttons", MouseDriver.Buttons},
                {"visible", MouseDriver.Visible},
                {"window",
                 {MouseDriver.WindowX1, MouseDriver.WindowY1, MouseDriver.WindowX2,
                  MouseDriver.WindowY2}}};
  json keys = json::array();
  for (int i = 0; i < KeyBuffer.Count; ++i)
    keys.push_back(KeyBuffer.Codes[(KeyBuffer.Head + i) % KeyBufferSize]);
  j["KeyBuffer"] = keys;
  return j.dump() + "\n";
}

bool WriteDump(const char* path) {
  std::string temporary = std::string(path) + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  std::string text = DumpJson();
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::remove(temporary.c_str());
    return false;
  }
  return RenameInto(temporary, path);
}
