// Written by hand rather than with a JSON library, so that the page needs none: the
// layout is a JSON library's compact one, keys sorted, strings escaped as JSON asks.
#include "inspect/state_json.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "base/program_state.h"
#include "display/font.h"
#include "game/state.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "scores/highscores.h"

namespace {

// The one buffer all helpers below append to, with First as their shared comma state; DumpJson
// resets both, so two dumps must not run at the same time.
std::string Json;
bool First;  // nothing yet in the open array or object, or a key was just written

// Runs before every key and value. In {"a":1,"b":2}, Open leaves First true, so "a" gets no comma;
// Key sets it again, so 1 gets none; Number leaves it false, so "b" gets one.
void Separate() {
  if (!First) Json += ',';
  First = false;
}

void Open(char bracket) {
  Separate();
  Json += bracket;
  First = true;
}

// The closed container now counts as a written element of its parent, even when it was empty, so
// the next sibling gets its comma.
void Close(char bracket) {
  Json += bracket;
  First = false;
}

// The name goes out unescaped, so it must hold no quote, backslash or control character.
void Key(const char* name) {
  Separate();
  Json += '"';
  Json += name;
  Json += "\":";
  First = true;
}

void Number(long long value) {
  Separate();
  Json += std::to_string(value);
}

void Field(const char* name, long long value) {
  Key(name);
  Number(value);
}

void Bool(bool value) {
  Separate();
  Json += value ? "true" : "false";
}

void Text(std::string_view utf8) {
  Separate();
  Json += '"';
  for (char c : utf8) {
    switch (c) {
      case '"': Json += "\\\""; break;
      case '\\': Json += "\\\\"; break;
      case '\b': Json += "\\b"; break;
      case '\f': Json += "\\f"; break;
      case '\n': Json += "\\n"; break;
      case '\r': Json += "\\r"; break;
      case '\t': Json += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          Json += escaped;
        } else {
          Json += c;
        }
    }
  }
  Json += '"';
}

// Names are held in code page 437, while Text expects UTF-8.
void Name(const ShortString8& s) { Text(Cp437ToUtf8(View(s))); }

void Pair(long long a, long long b) {
  Open('[');
  Number(a);
  Number(b);
  Close(']');
}

// The outer array runs over the first index, and index 0 is written too, so a reader can use the
// game's own indices unchanged.
void Layer(const char* name, const uint8_t layer[18][9]) {
  Key(name);
  Open('[');
  for (int c = 0; c < 18; ++c) {
    Open('[');
    for (int r = 0; r < 9; ++r) Number(layer[c][r]);
    Close(']');
  }
  Close(']');
}

void Hand(const char* name, const uint8_t hand[3][9]) {
  Key(name);
  Open('[');
  // Players and slots count from 1, so JSON element [0][0] is hand[1][1]. All eight slots are
  // written whatever HandCount says; a reader needs HandCount to tell which are held.
  for (int p = 1; p <= 2; ++p) {
    Open('[');
    for (int k = 1; k <= 8; ++k) Number(hand[p][k]);
    Close(']');
  }
  Close(']');
}

}  // namespace

std::string DumpJson() {
  Json.clear();
  First = true;
  // Nothing sorts the keys: the calls below must stand in byte order, capitals before small
  // letters, which is why time_ms comes last.
  Open('{');
  Layer("BaseLayer", BaseLayer);
  Field("BlinkTimer", BlinkTimer);
  Key("ChainEnd");
  Open('[');
  Pair(ChainEndColumn[1], ChainEndRow[1]);
  Pair(ChainEndColumn[2], ChainEndRow[2]);
  Close(']');
  Field("CurrentPlayer", CurrentPlayer);
  Field("DrawButtonState", DrawButtonState);
  Field("GameMode", GameMode);
  Hand("HandBase", HandBase);
  Key("HandCount");
  Pair(HandCount[1], HandCount[2]);
  Hand("HandSymbol", HandSymbol);
  Key("HighScoreTable");
  Open('[');
  for (int i = 1; i <= 4; ++i) {
    Open('{');
    Key("name");
    Name(HighScoreTable[i].Name);
    Field("value", HighScoreTable[i].Value);
    Close('}');
  }
  Close(']');
  Field("InstructionsWanted", InstructionsWanted);
  Key("KeyBuffer");
  Open('[');
  // The codes come out oldest first, wrapping at the end of the ring: with Head on the last index
  // and Count 2, that slot is read and then slot 0.
  for (int i = 0; i < KeyBuffer.Count; ++i) Number(KeyBuffer.Codes[(KeyBuffer.Head + i) % KeyBufferSize]);
  Close(']');
  Key("Mouse");
  Open('{');
  Field("buttons", MouseDriver.Buttons);
  Key("visible");
  Bool(MouseDriver.Visible);
  Key("window");
  Open('[');
  for (int v : {MouseDriver.WindowX1, MouseDriver.WindowY1, MouseDriver.WindowX2, MouseDriver.WindowY2})
    Number(v);
  Close(']');
  Field("x", MouseDriver.X);
  Field("y", MouseDriver.Y);
  Close('}');
  Key("PlayerName");
  Open('[');
  Name(PlayerName[1]);
  Name(PlayerName[2]);
  Close(']');
  Key("PlayerScore");
  Pair(PlayerScore[1], PlayerScore[2]);
  Field("ProgramState", ProgramState);
  Field("ResourcesLoaded", ResourcesLoaded);
  Field("RoundNumber", RoundNumber);
  Key("RoundSpecials");
  Open('[');
  for (int r = 1; r <= 5; ++r) Pair(RoundSpecials[r][1], RoundSpecials[r][2]);
  Close(']');
  Field("SelectedSlot", SelectedSlot);
  Layer("SymbolLayer", SymbolLayer);
  Field("TextColour", TextColour);
  Key("TextCursor");
  Pair(TextCursor.Column, TextCursor.Row);
  Field("TileLaidFlag", TileLaidFlag);
  Key("VideoMode");
  Text(VideoMode == BiosModeGraphics ? "graphics" : "text");
  // Whole milliseconds, rounded down: 1999 us gives 1.
  Field("time_ms", static_cast<long long>(MachineClockUs / 1000));
  Close('}');
  return Json + "\n";
}
