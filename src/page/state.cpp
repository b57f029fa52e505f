// The program's state as JSON, with the field names of the headless runner's dumps:
// the page's window onto a running program for its browser tests.
#include <emscripten/emscripten.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/program_state.h"
#include "display/font.h"
#include "game/state.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "scores/highscores.h"

namespace {

std::string Json;

void Add(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) Json.append(buffer, static_cast<size_t>(n < 255 ? n : 255));
}

void AddString(const ShortString8& s) {
  Json += '"';
  for (char c : Cp437ToUtf8(View(s))) {
    if (c == '"' || c == '\\') Json += '\\';
    if (static_cast<unsigned char>(c) < 32) continue;
    Json += c;
  }
  Json += '"';
}

void AddLayer(const char* name, const uint8_t layer[18][9]) {
  Add("\"%s\":[", name);
  for (int c = 0; c < 18; ++c) {
    Json += c ? ",[" : "[";
    for (int r = 0; r < 9; ++r) Add(r ? ",%d" : "%d", layer[c][r]);
    Json += ']';
  }
  Json += "],";
}

void AddHand(const char* name, const uint8_t hand[3][9]) {
  Add("\"%s\":[", name);
  for (int p = 1; p <= 2; ++p) {
    Json += p > 1 ? ",[" : "[";
    for (int k = 1; k <= 8; ++k) Add(k > 1 ? ",%d" : "%d", hand[p][k]);
    Json += ']';
  }
  Json += "],";
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* WebStateJson() {
  Json.clear();
  Add("{\"time_ms\":%llu,", static_cast<unsigned long long>(MachineClockUs / 1000));
  Add("\"ProgramState\":%d,\"GameMode\":%d,\"InstructionsWanted\":%d,", ProgramState, GameMode,
      InstructionsWanted);
  Add("\"RoundNumber\":%d,\"CurrentPlayer\":%d,", RoundNumber, CurrentPlayer);
  Json += "\"PlayerName\":[";
  AddString(PlayerName[1]);
  Json += ',';
  AddString(PlayerName[2]);
  Add("],\"PlayerScore\":[%d,%d],", PlayerScore[1], PlayerScore[2]);
  Add("\"HandCount\":[%d,%d],", HandCount[1], HandCount[2]);
  AddHand("HandBase", HandBase);
  AddHand("HandSymbol", HandSymbol);
  Add("\"SelectedSlot\":%d,\"TileLaidFlag\":%d,\"DrawButtonState\":%d,", SelectedSlot,
      TileLaidFlag, DrawButtonState);
  Add("\"ChainEnd\":[[%d,%d],[%d,%d]],", ChainEndColumn[1], ChainEndRow[1], ChainEndColumn[2],
      ChainEndRow[2]);
  AddLayer("BaseLayer", BaseLayer);
  AddLayer("SymbolLayer", SymbolLayer);
  Json += "\"HighScoreTable\":[";
  for (int i = 1; i <= 4; ++i) {
    Json += i > 1 ? ",{\"name\":" : "{\"name\":";
    AddString(HighScoreTable[i].Name);
    Add(",\"value\":%d}", HighScoreTable[i].Value);
  }
  Add("],\"TextCursor\":[%d,%d],", TextCursor.Column, TextCursor.Row);
  Add("\"VideoMode\":\"%s\",", VideoMode == BiosModeGraphics ? "graphics" : "text");
  Add("\"Mouse\":{\"x\":%d,\"y\":%d,\"buttons\":%d,\"visible\":%s,\"window\":[%d,%d,%d,%d]},",
      MouseDriver.X, MouseDriver.Y, MouseDriver.Buttons, MouseDriver.Visible ? "true" : "false",
      MouseDriver.WindowX1, MouseDriver.WindowY1, MouseDriver.WindowX2, MouseDriver.WindowY2);
  Add("\"KeysWaiting\":%d}", KeyBuffer.Count);
  return Json.c_str();
}
