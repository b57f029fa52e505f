// A long run of whole programs on the headless machine. A driver plays both players at
// random — legal and illegal lays, slot clicks, draws, passes, held and odd buttons, the
// pointer at and beyond every edge, key floods and Escapes — in all three game modes.
// After every platform call it checks the game's invariants and follows every lay with
// its own reading of the placement rule and the scores; after every game it checks that
// the score file is the merge of the table before it.
//
// STEINKETTE_SOAK_GAMES sets the number of games (default 12); each program run plays
// up to GamesPerRun of them with its own seed and then quits with Escape.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/state.h"
#include "inspect/state_json.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "scores/highscores.h"
#include "shell/program.h"
#include "tests/unit/helpers.h"
#include "tests/unit/table_model.h"

namespace {

constexpr int DefaultGames = 12;
constexpr int GamesPerRun = 10;

// What the driver sees of the program after a platform call.
struct Snapshot {
  uint8_t Base[18][9], Symbol[18][9];
  uint8_t Count[3], HandB[3][9], HandS[3][9];
  uint8_t EndC[3], EndR[3];
  int16_t Score[3];
  ShortString8 Name[3];
  uint8_t Current, Selected, Laid, Round;
  bool TurnOpen, InMenu;
};

Snapshot Take() {
  Snapshot s;
  std::memcpy(s.Base, BaseLayer, sizeof s.Base);
  std::memcpy(s.Symbol, SymbolLayer, sizeof s.Symbol);
  std::memcpy(s.Count, HandCount, sizeof s.Count);
  std::memcpy(s.HandB, HandBase, sizeof s.HandB);
  std::memcpy(s.HandS, HandSymbol, sizeof s.HandS);
  std::memcpy(s.EndC, ChainEndColumn, sizeof s.EndC);
  std::memcpy(s.EndR, ChainEndRow, sizeof s.EndR);
  for (int p = 1; p <= 2; ++p) {
    s.Score[p] = PlayerScore[p];
    s.Name[p] = PlayerName[p];
  }
  s.Current = CurrentPlayer;
  s.Selected = SelectedSlot;
  s.Laid = TileLaidFlag;
  s.Round = RoundNumber;
  const MouseDriverState& m = MouseDriver;
  s.TurnOpen = m.Visible && m.WindowX1 == 0 && m.WindowY1 == 0 && m.WindowX2 == 633 &&
               m.WindowY2 == 195;
  s.InMenu = m.WindowX1 == 0 && m.WindowY1 == 140 && m.WindowX2 == 416 && m.WindowY2 == 195;
  return s;
}

bool IsTile(uint8_t symbol) { return symbol >= 1 && symbol <= 8; }
bool IsField(uint8_t symbol) { return symbol >= 100 && symbol <= 104; }

bool BoardEmpty(const Snapshot& s) {
  for (auto& column : s.Symbol)
    for (uint8_t v : column)
      if (v != 0) return false;
  return true;
}

bool NeighbourFits(uint8_t B, uint8_t S, uint8_t b, uint8_t s) {
  return (B == b && S != s) || (B != b && S == s) || s == 8 || S == 8 || B == 0 || IsField(S);
}

// The placement rule: 0 when (b, s) may not go on (c, r), else the chain end it extends.
int EndExtended(const Snapshot& s, int c, int r, uint8_t b, uint8_t sym) {
  const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
  int tiles = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t B = s.Base[c + dc[i]][r + dr[i]], S = s.Symbol[c + dc[i]][r + dr[i]];
    if (!NeighbourFits(B, S, b, sym)) return 0;
    if (IsTile(S)) ++tiles;
  }
  uint8_t target = s.Symbol[c][r];
  if (tiles != 1 || !(s.Base[c][r] == 0 || (IsField(target) && target != 101))) return 0;
  for (int e = 1; e <= 2; ++e)
    if (std::abs(s.EndC[e] - c) + std::abs(s.EndR[e] - r) == 1) return e;
  return 0;
}

struct Figures {
  long Runs = 0, Games = 0, Polls = 0, GamePolls = 0, Lays = 0, Draws = 0, Escapes = 0,
       Floods = 0, Violations = 0, EmptiedHands = 0;
  long GamesPerMode[3] = {0, 0, 0};
  std::vector<std::string> Messages;
};

// The driver and checker of one program run.
struct Soak {
  std::mt19937 Rng;
  Figures* Out;
  int GamesWanted = 0, GamesDone = 0;
  Snapshot Prev{};
  bool HavePrev = false;

  // The game in progress, as the checker follows it.
  bool GameActive = false;
  int RoundsSeen = 0;
  int16_t Ledger[3] = {0, 0, 0};
  std::string LedgerName[3];
  bool FirstTurnChecked = false;
  bool LayInProgress = false;  // a tile is on the board, TileLaidFlag not yet seen
  bool PendingBonus = false, PendingZero = false, PendingSwap = false;
  bool JokerDue = false;  // a lay on a joker field with fewer than 8 tiles
  bool AwaitingRemoval = false;  // a tile laid and still in the hand
  Table Before{};          // the table as the file held it before this game

  // The user.
  uint64_t NextActionUs = 0;
  int Stuck = 0;  // lays tried in vain since the last one
  std::vector<int> MenuSteps;
  uint64_t MenuStepUs = 0;

  std::string LastMessage;
  void Violation(const std::string& what) {
    ++Out->Violations;
    if (Out->Messages.size() < 20 && what != LastMessage)
      Out->Messages.push_back("t=" + std::to_string(MachineClockUs / 1000) + "ms game " +
                              std::to_string(GamesDone + 1) + " round " +
                              std::to_string(RoundNumber) + ": " + what);
    LastMessage = what;
  }
  void Expect(bool ok, const char* what) {
    if (!ok) Violation(what);
  }

  int Pick(int n) { return static_cast<int>(Rng() % static_cast<unsigned>(n)); }

  bool BoardChanged(const Snapshot& was, const Snapshot& s) {
    return std::memcmp(was.Base, s.Base, sizeof s.Base) != 0 ||
           std::memcmp(was.Symbol, s.Symbol, sizeof s.Symbol) != 0;
  }

  void CheckAlways(const Snapshot& s, bool boardChanged) {
    for (int c = 0; c < 18 && boardChanged; ++c)
      for (int r = 0; r < 9; ++r) {
        uint8_t b = s.Base[c][r], y = s.Symbol[c][r];
        if (c == 0 || c == 17 || r == 0 || r == 8) Expect(b == 0 && y == 0, "frame cell not 0");
        Expect((b == 0) == (y == 0), "BaseLayer 0 but SymbolLayer not, or the other way");
        Expect(y == 0 || (y >= 1 && y <= 7 && b >= 1 && b <= 4) || (y == 8 && b == 5) ||
                   (IsField(y) && b == 1),
               "cell holds no tile, field or nothing");
      }
    for (int p = 1; p <= 2; ++p) {
      Expect(s.Count[p] <= 8, "HandCount above 8");
      // Dealing fills the slots one by one; from the first turn on each holds a tile.
      for (int k = 1; GameActive && FirstTurnChecked && k <= s.Count[p] && k <= 8; ++k)
        Expect((s.HandB[p][k] >= 1 && s.HandB[p][k] <= 4 && s.HandS[p][k] >= 1 &&
                s.HandS[p][k] <= 7) ||
                   (s.HandB[p][k] == 5 && s.HandS[p][k] == 8),
               "a hand slot holds no tile");
    }
    // Each ChainEnd on a tile whenever the board holds anything.
    for (int e = 1; e <= 2; ++e) {
      bool onTile = s.EndC[e] >= 1 && s.EndC[e] <= 16 && s.EndR[e] >= 1 && s.EndR[e] <= 7 &&
                    IsTile(s.Symbol[s.EndC[e]][s.EndR[e]]);
      if (!onTile && !BoardEmpty(s)) Violation("a ChainEnd is not on a tile");
    }
    Expect(KeyBuffer.Count <= KeyBufferSize, "key buffer overfull");
  }

  void StartRound(const Snapshot& s) {
    if (s.Round == 1) {
      GameActive = true;
      RoundsSeen = 0;
      Ledger[1] = Ledger[2] = 0;
      LedgerName[1] = View(s.Name[1]);
      LedgerName[2] = View(s.Name[2]);
      Out->GamesPerMode[GameMode % 3]++;
    }
    Expect(GameActive, "a round started outside a game");
    Expect(!PendingBonus && !PendingZero && !PendingSwap && !JokerDue,
           "a special field's effect without its tile");
    ++RoundsSeen;
    Expect(s.Round == RoundsSeen, "RoundNumber does not count the rounds");
    FirstTurnChecked = false;
    LayInProgress = false;
    AwaitingRemoval = false;
    Stuck = 0;
  }

  // At the first turn of a round: the start tile alone and the special fields of all
  // rounds so far.
  void CheckSetUp(const Snapshot& s) {
    int tiles = 0, fields[6] = {0, 0, 0, 0, 0, 0};
    for (int c = 1; c <= 16; ++c)
      for (int r = 1; r <= 7; ++r) {
        if (IsTile(s.Symbol[c][r])) ++tiles;
        if (IsField(s.Symbol[c][r])) ++fields[s.Symbol[c][r] - 99];
      }
    Expect(tiles == 1, "the round does not start with the start tile alone");
    int n = GameMode == 2 ? 2 : 1, expected[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 1; i <= s.Round; ++i)
      for (int j = 1; j <= n; ++j) {
        uint8_t k = RoundSpecials[i][j];
        if (k >= 1 && k <= 5) expected[k] += k == 2 ? 7 : 4;
      }
    if (GameMode == 0) Expect(RoundSpecials[s.Round][1] == s.Round, "Normal: wrong kind");
    else
      Expect(RoundSpecials[s.Round][1] != RoundSpecials[s.Round][2] &&
                 RoundSpecials[s.Round][1] >= 1 && RoundSpecials[s.Round][1] <= 5 &&
                 RoundSpecials[s.Round][2] >= 1 && RoundSpecials[s.Round][2] <= 5,
             "random modes: the two kinds of a round must differ");
    for (int k = 1; k <= 5; ++k) Expect(fields[k] == expected[k], "wrong number of special fields");
  }

  void CheckLay(const Snapshot& was, const Snapshot& s, int c, int r) {
    ++Out->Lays;
    uint8_t p = was.Current, b = s.Base[c][r], y = s.Symbol[c][r], m = was.Symbol[c][r];
    Expect(s.Current == p, "the player changed during a lay");
    Expect(was.HandB[p][was.Selected] == b && was.HandS[p][was.Selected] == y,
           "the laid tile is not the selected one");
    int e = EndExtended(was, c, r, b, y);
    Expect(e != 0, "a tile laid against the rule");
    if (e != 0) {
      Expect(s.EndC[e] == c && s.EndR[e] == r, "the chain end did not move to the new tile");
      Expect(s.EndC[3 - e] == was.EndC[3 - e] && s.EndR[3 - e] == was.EndR[3 - e],
             "the other chain end moved");
    }
    Expect(!PendingBonus || m == 100, "bonus effect for another field");
    Expect(!PendingZero || m == 103, "zero effect for another field");
    Expect(!PendingSwap || m == 104, "names swapped for another field");
    if (m == 100) Ledger[p] = static_cast<int16_t>(Ledger[p] + 110);
    else if (m == 103) Ledger[p] = 0;
    else Ledger[p] = static_cast<int16_t>(Ledger[p] + 10);
    if (m == 104) std::swap(LedgerName[1], LedgerName[2]);
    JokerDue = m == 102 && was.Count[p] < 8;
    PendingBonus = PendingZero = PendingSwap = false;
    LayInProgress = true;
    AwaitingRemoval = true;
    Stuck = 0;
  }

  void CheckBoard(const Snapshot& was, const Snapshot& s) {
    if (BoardEmpty(s)) return;  // cleared for a new round
    int tilesBefore = 0;
    for (int c = 1; c <= 16; ++c)
      for (int r = 1; r <= 7; ++r) tilesBefore += IsTile(was.Symbol[c][r]);
    int lays = 0;
    for (int c = 1; c <= 16; ++c)
      for (int r = 1; r <= 7; ++r) {
        uint8_t from = was.Symbol[c][r], to = s.Symbol[c][r];
        if (from == to && was.Base[c][r] == s.Base[c][r]) continue;
        if (from == 0 && IsField(to)) {
          Expect(!FirstTurnChecked, "a special field appeared during play");
        } else if (from == 0 && IsTile(to) && tilesBefore == 0) {
          // the start tile
        } else if ((from == 0 || (IsField(from) && from != 101)) && IsTile(to)) {
          ++lays;
          CheckLay(was, s, c, r);
        } else {
          Violation("a cell changed in a way no rule allows");
        }
      }
    Expect(lays <= 1, "more than one tile laid at once");
  }

  void CheckHands(const Snapshot& was, const Snapshot& s) {
    bool startOfRound = s.Count[1] == 8 && s.Count[2] == 8 && BoardEmpty(s) &&
                        !(was.Count[1] == 8 && was.Count[2] == 8 && BoardEmpty(was));
    if (startOfRound) {
      StartRound(s);
      return;
    }
    if (!GameActive) return;
    if (s.Count[1] == 0 && s.Count[2] == 0 && was.Count[1] > 0 && was.Count[2] > 0) {
      ++Out->Escapes;  // Escape ends the round without a bonus
      JokerDue = false;
      LayInProgress = false;
      AwaitingRemoval = false;
      return;
    }
    for (int p = 1; p <= 2; ++p) {
      int before = was.Count[p], after = s.Count[p];
      if (after == before) {
        if (FirstTurnChecked)
          for (int k = 1; k <= after; ++k)
            Expect(was.HandB[p][k] == s.HandB[p][k] && was.HandS[p][k] == s.HandS[p][k],
                   "a hand changed without a draw, lay or joker");
        continue;
      }
      // A removal is seen after the turn has passed on: the hand is the one who laid.
      Expect(p == was.Current, "the other player's hand changed");
      for (int k = 1; k <= std::min(before, after) && after == before + 1; ++k)
        Expect(was.HandB[p][k] == s.HandB[p][k] && was.HandS[p][k] == s.HandS[p][k],
               "a draw or joker changed the tiles already held");
      if (after == before + 1 && JokerDue) {
        Expect(s.HandB[p][after] == 5 && s.HandS[p][after] == 8, "the joker field gave no joker");
        JokerDue = false;
      } else if (after == before + 1) {
        ++Out->Draws;
        Expect(!LayInProgress && s.HandS[p][after] <= 7, "a draw during a lay");
      } else if (after == before - 1) {
        Expect(AwaitingRemoval, "a tile left the hand without a lay");
        AwaitingRemoval = false;
        int sel = was.Selected, k2 = 1;
        for (int k = 1; k <= before; ++k) {
          if (k == sel) continue;
          Expect(s.HandB[p][k2] == was.HandB[p][k] && s.HandS[p][k2] == was.HandS[p][k],
                 "removing the laid tile disturbed the hand");
          ++k2;
        }
        LayInProgress = false;
        JokerDue = false;
        if (after == 0 && s.Count[3 - p] > 0) {
          Ledger[p] = static_cast<int16_t>(Ledger[p] + 50);
          ++Out->EmptiedHands;
        }
      } else {
        Violation("a hand count jumped");
      }
    }
  }

  void CheckScores(const Snapshot& s) {
    if (!GameActive) return;
    uint8_t cp = s.Current;
    for (int p = 1; p <= 2; ++p) {
      int16_t got = s.Score[p], want = Ledger[p];
      if (got == want) continue;
      if (p == cp && LayInProgress && s.Laid == 0 && got == want - 10) continue;  // +10 to come
      if (p == cp && !LayInProgress && got == want + 100) {
        PendingBonus = true;
        continue;
      }
      if (p == cp && !LayInProgress && (got == 0 || got == -10)) {
        PendingZero = true;
        continue;
      }
      Violation("score " + std::to_string(got) + " of player " + std::to_string(p) +
                ", lays and fields make " + std::to_string(want));
    }
    bool same = View(s.Name[1]) == LedgerName[1] && View(s.Name[2]) == LedgerName[2];
    bool swapped = View(s.Name[1]) == LedgerName[2] && View(s.Name[2]) == LedgerName[1];
    if (!same && swapped && !LayInProgress) PendingSwap = true;
    else Expect(same, "the names differ from the swap fields laid on");
  }

  void EndGame(const Snapshot& s) {
    GameActive = false;
    ++GamesDone;
    ++Out->Games;
    Expect(RoundsSeen == 5 && s.Round == 5, "a game of other than five rounds");
    Expect(!PendingBonus && !PendingZero && !PendingSwap, "an effect without its tile");
    Table after = Before;
    Insert(after, std::string(View(s.Name[1])), s.Score[1]);
    Insert(after, std::string(View(s.Name[2])), s.Score[2]);
    for (int i = 1; i <= 4; ++i)
      Expect(View(HighScoreTable[i].Name) == after.Name[i] &&
                 HighScoreTable[i].Value == after.Value[i],
             "the table in memory is not the merge");
    std::string file = ScoreFileBytes();
    Expect(file == FileBytes(after), "the score file is not the merge of the one before");
    Before = after;
    MenuSteps.clear();
  }

  void Check(const Snapshot& s) {
    ++Out->Polls;
    bool boardChanged = !HavePrev || BoardChanged(Prev, s);
    if (HavePrev) {
      CheckHands(Prev, s);
      if (boardChanged) CheckBoard(Prev, s);
    }
    CheckAlways(s, boardChanged);
    if (GameActive) {
      ++Out->GamePolls;
      CheckScores(s);
      if (s.Laid == 1) LayInProgress = false;
      if (s.TurnOpen && !FirstTurnChecked) {
        CheckSetUp(s);
        FirstTurnChecked = true;
      }
      if (s.TurnOpen && s.Laid == 0 && s.Count[1] > 0 && s.Count[2] > 0)
        Expect(s.Selected >= 1 && s.Selected <= s.Count[s.Current] &&
                   (s.Current == 1 || s.Current == 2),
               "SelectedSlot or CurrentPlayer out of range in a turn");
      if (s.InMenu) EndGame(s);
    }
    Prev = s;
    HavePrev = true;
  }

  // --- the user ---

  void Press(int x, int y, uint8_t buttons) {
    DeviceMouseMoved(x, y);
    DeviceButtons(buttons);
  }

  // Menu: choose the mode the way the menu leaves it, no slideshow, sometimes a name,
  // then the start field. Each step is one thing the user does.
  void PlanMenu() {
    MenuSteps.clear();
    MenuSteps.push_back(0);                  // release
    MenuSteps.push_back(1);                  // N: no slideshow
    MenuSteps.push_back(0);
    if (Pick(4) == 0) {
      MenuSteps.push_back(2 + Pick(2));      // a name field
      MenuSteps.push_back(0);
      int n = Pick(9);
      for (int i = 0; i < n; ++i) MenuSteps.push_back(100 + (Pick(5) == 0 ? ' ' : 'a' + Pick(26)));
      MenuSteps.push_back(100 + 13);
    }
    MenuSteps.push_back(4);                  // the start field
    MenuSteps.push_back(0);
  }

  void ActInMenu() {
    if (MachineClockUs < MenuStepUs) return;
    MenuStepUs = MachineClockUs + 40000;
    if (GamesDone >= GamesWanted) {
      DeviceButtons(0);
      KeyBufferPut(27);  // again and again: leftover keys may fill the buffer
      return;
    }
    if (MenuSteps.empty()) PlanMenu();
    int step = MenuSteps.front();
    MenuSteps.erase(MenuSteps.begin());
    GameMode = static_cast<uint8_t>(Out->Games % 3);  // all three modes, in turn
    switch (step) {
      case 0: DeviceButtons(0); break;
      case 1: Press(280, 172, 1); break;
      case 2: Press(96, 156, 1); break;
      case 3: Press(288, 156, 1); break;
      case 4: Press(192, 188, 1); break;
      default: KeyBufferPut(static_cast<uint8_t>(step - 100)); break;
    }
  }

  bool LegalLay(const Snapshot& s) {
    uint8_t p = s.Current;
    if (p < 1 || p > 2) return false;
    std::vector<std::pair<int, int>> targets;
    auto collect = [&](int slot) {
      targets.clear();
      for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 7; ++r)
          if (EndExtended(s, c, r, s.HandB[p][slot], s.HandS[p][slot]) != 0)
            targets.push_back({c, r});
    };
    collect(s.Selected);
    if (!targets.empty()) {
      auto [c, r] = targets[Pick(static_cast<int>(targets.size()))];
      Press(40 * (c - 1) + 1 + Pick(38), 20 * (r - 1) + 1 + Pick(18), 1);
      return true;
    }
    for (int k = 1; k <= s.Count[p]; ++k) {
      collect(k);
      if (!targets.empty()) {
        Press(44 * k + 1 + Pick(42), 171 + Pick(28), 1);  // select it first
        return true;
      }
    }
    return false;
  }

  void ActInGame(const Snapshot& s) {
    if (MachineClockUs < NextActionUs) return;
    NextActionUs = MachineClockUs + 1000 * static_cast<uint64_t>(1 + Pick(12));
    // Escape now and then, and soon once the line is stuck with no lay for anyone.
    if (Pick(1000) < (Stuck > 60 ? 50 : 2)) {
      // Escape ends the round. Only where the turn loop reads it before anything else
      // could: a key left over into the title would end the program.
      if (s.TurnOpen && s.Laid == 0 && KeyBuffer.Count == 0) KeyBufferPut(27);
      return;
    }
    int roll = Pick(100);
    if (roll < 45) {
      if (!s.TurnOpen || !LegalLay(s)) {
        if (s.TurnOpen) ++Stuck;
        Press(Pick(640), Pick(140), 1);
      }
    } else if (roll < 53) {
      Press(Pick(640), Pick(140), 1);                         // most likely against the rule
    } else if (roll < 61) {
      int k = 1 + Pick(8);                                    // also beyond the hand
      Press(44 * k + 1 + Pick(42), 171 + Pick(28), 1);
    } else if (roll < 67) {
      Press(161 + Pick(94), 153 + Pick(6), 1);                // draw / pass
    } else if (roll < 69) {
      ++Out->Floods;
      int n = 1 + Pick(24);
      for (int i = 0; i < n; ++i) {
        uint8_t code = static_cast<uint8_t>(Pick(256));
        KeyBufferPut(code == 27 ? 0 : code);                 // a full buffer drops keys
      }
    } else if (roll < 73) {
      const uint8_t odd[] = {2, 3, 4, 5, 6, 7};
      Press(Pick(640), Pick(200), odd[Pick(6)]);
    } else if (roll < 80) {
      const int xs[] = {-32768, -1, 0, 1, 39, 40, 632, 633, 634, 639, 640, 32767};
      const int ys[] = {-32768, -1, 0, 1, 139, 140, 169, 170, 195, 196, 199, 200, 32767};
      Press(xs[Pick(12)], ys[Pick(13)], static_cast<uint8_t>(Pick(2)));
    } else if (roll < 92) {
      DeviceButtons(0);
    } else {
      DeviceMouseMoved(Pick(640), Pick(140));                 // drag with what is held
    }
  }

  void Act(const Snapshot& s) {
    if (s.InMenu) ActInMenu();
    else if (GameActive) ActInGame(s);
    else if (!MenuSteps.empty() && (MenuSteps.front() == 0 || MenuSteps.front() >= 100))
      ActInMenu();  // typing a name
  }
};

Soak* Active;

void OnPoll() {
  static Snapshot s;
  s = Take();
  Active->Check(s);
  Active->Act(s);
}

int GamesWanted() {
  const char* text = std::getenv("STEINKETTE_SOAK_GAMES");
  int n = text != nullptr ? std::atoi(text) : DefaultGames;
  return n > 0 ? n : DefaultGames;
}

// One program run: a table of our own in the score file, then games until Escape.
void RunProgram(uint32_t seed, int games, Figures& figures) {
  TempDir dir;
  dir.CopyDataFiles();
  Soak soak;
  soak.Rng.seed(seed);
  soak.Out = &figures;
  soak.GamesWanted = games;
  const char* names[] = {"ANNA", "", "SPIELER1", "A B C D", "\x8e\x99\x9a", "12345678"};
  for (int i = 1; i <= 4; ++i) {
    soak.Before.Name[i] = names[soak.Pick(6)];
    // Multiples of 10 in the range games reach, so that ties with final scores occur.
    soak.Before.Value[i] = static_cast<int16_t>(i == 4 && soak.Pick(2) == 0
                                                    ? -10 * soak.Pick(5)
                                                    : 10 * (44 - 9 * i + soak.Pick(10)));
  }
  dir.Write("score.dat", FileBytes(soak.Before));

  HeadlessOptions options;
  options.Seed = seed;
  options.MaxMs = 3600000ull * games + 600000;
  HeadlessConsoleMuted = true;
  HeadlessStart(options);
  Active = &soak;
  HeadlessPollHook = OnPoll;
  int code;
  try {
    code = ProgramMain();
  } catch (const HeadlessExit& e) {
    code = e.Code;
  }
  HeadlessPollHook = nullptr;
  Active = nullptr;
  ++figures.Runs;
  if (code != 0)
    soak.Violation("the run ended with exit code " + std::to_string(code) + " in this state: " +
                   DumpJson());
  if (soak.GamesDone != games) soak.Violation("fewer games than wanted");
  if (ScoreFileBytes() != FileBytes(soak.Before))
    soak.Violation("the score file after Escape is not the last table");
}

TEST(Soak, ThousandsOfRandomTurnsKeepEveryInvariant) {
  int games = GamesWanted();
  Figures figures;
  auto started = std::chrono::steady_clock::now();
  for (int done = 0, run = 0; done < games; ++run) {
    int n = std::min(GamesPerRun, games - done);
    RunProgram(4711u + 7919u * static_cast<uint32_t>(run), n, figures);
    done += n;
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "soak: %ld runs, %ld games (%ld Normal, %ld Zufall Spiel, %ld Zufall Doppelt), "
      "%ld polls checked (%ld in games), %ld lays, %ld draws, %ld rounds won by an empty "
      "hand, %ld ended by Escape, %ld key floods, "
      "%ld violations, %.1f s\n",
      figures.Runs, figures.Games, figures.GamesPerMode[0], figures.GamesPerMode[1],
      figures.GamesPerMode[2], figures.Polls, figures.GamePolls, figures.Lays, figures.Draws,
      figures.EmptiedHands, figures.Escapes, figures.Floods, figures.Violations, seconds);
  std::string messages;
  for (const std::string& m : figures.Messages) messages += m + "\n";
  EXPECT_EQ(figures.Violations, 0) << messages;
  EXPECT_EQ(figures.Games, games);
  EXPECT_GT(figures.Lays, 0);
}

}  // namespace
