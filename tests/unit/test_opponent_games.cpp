// Whole games against the computer on the headless machine: COMPUTER against COMPUTER,
// against a player who makes a random legal move and against one who takes the lay worth
// the most points now. The baselines play through the local mouse, as a person would,
// and press it at random during the computer's turns, where it must do nothing. Checked
// on every poll: the computer makes no click the game refuses, its pointer glides and
// never jumps, no turn stalls, and after every game the table is the merge the rules give.
//
// STEINKETTE_OPPONENT_GAMES sets the games per pairing (default a fixed set of 20 each);
// bench/opponent_games.sh runs 1000 and reports the win rates.
#include <gtest/gtest.h>
#include <strings.h>

#include <chrono>
#include <cmath>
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
#include "opponent/computer_seat.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "scores/highscores.h"
#include "shell/program.h"
#include "tests/unit/helpers.h"
#include "tests/unit/table_model.h"

namespace {

// Plays complete games through ProgramMain and judges them from a hook that runs on every poll.
// Play splits the games into runs, RunProgram prepares the score file and the machine for each
// run, and Match then receives every poll: it checks the state first and only afterwards feeds in
// menu steps or the baseline's mouse. Match reaches the hook through the global Current, so both
// must be set before ProgramMain and cleared before the Match goes away. Findings collect in one
// Outcome, which Play prints and tests at the end.
constexpr int DefaultGames = 20;
// Longer measurements are cut into runs of this size, each with its own seed: 25 games become 10,
// 10 and 5.
constexpr int GamesPerRun = 10;
constexpr uint64_t StallUs = 60000000;  // a turn with no lay, draw or pass for a minute

// The numeric value goes into the seed in Play, so a new order here would change which games are
// played.
enum class Rival { Computer, Random, Greedy };

std::string NameOf(int seat) { return std::string(View(PlayerName[seat])); }
bool IsTile(uint8_t s) { return s >= 1 && s <= 8; }
bool IsField(uint8_t s) { return s >= 100 && s <= 104; }

// The exact mouse window tells the menu from an open turn, so these numbers must follow any change
// of the windows the program sets.
bool WindowIs(int x1, int y1, int x2, int y2) {
  const MouseDriverState& m = MouseDriver;
  return m.WindowX1 == x1 && m.WindowY1 == y1 && m.WindowX2 == x2 && m.WindowY2 == y2;
}
bool InMenu() { return MouseDriver.Visible && WindowIs(0, 140, 416, 195); }
bool TurnOpen() {
  return MouseDriver.Visible && WindowIs(0, 0, 633, 195) && TileLaidFlag == 0 && HandCount[1] > 0 &&
         HandCount[2] > 0;
}

// The placement rule, read from the rules once more: the end (1, 2) a tile would extend, or 0.
int EndFor(int c, int r, uint8_t b, uint8_t s) {
  const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
  int tiles = 0;
  for (int i = 0; i < 4; ++i) {
    // For cells 1 to 16 by 1 to 7 the neighbours reach 0, 17 and 8, which the layers hold as a
    // border.
    uint8_t B = BaseLayer[c + dc[i]][r + dr[i]], S = SymbolLayer[c + dc[i]][r + dr[i]];
    // Two tiles agree when exactly one of base and symbol is the same, or when either symbol is 8.
    // Beside (1, 1), (1, 2) agrees, while (1, 1) and (3, 5) do not. An empty neighbour or a field
    // marker forbids nothing.
    bool agrees = (B == b && S != s) || (B != b && S == s) || s == 8 || S == 8 || B == 0 || IsField(S);
    if (!agrees) return 0;
    tiles += IsTile(S);
  }
  uint8_t t = SymbolLayer[c][r];
  // Exactly one neighbour may be a tile, and the cell itself must be empty or carry a marker other
  // than 101.
  if (tiles != 1 || !(BaseLayer[c][r] == 0 || (IsField(t) && t != 101))) return 0;
  // The single neighbouring tile must also be an end of the chain. When both ends qualify, as on
  // the start tile, end 1 is returned.
  for (int e = 1; e <= 2; ++e)
    if (std::abs(ChainEndColumn[e] - c) + std::abs(ChainEndRow[e] - r) == 1) return e;
  return 0;
}

// One Outcome is passed through all the runs of a pairing, so the counters add up. Violations
// counts every finding, while Messages stops at twenty.
struct Outcome {
  long Games = 0, Wins = 0, Ties = 0, Losses = 0, Lays = 0, Violations = 0, Escapes = 0;
  long ComputerTurns = 0, InterferingPresses = 0, WinsAsFirst = 0, GamesAsFirst = 0;
  long PointsFor = 0, PointsAgainst = 0;
  std::vector<std::string> Messages;
};

struct Match {
  Rival Other;
  std::string OtherName;  // lower case, as typed
  std::mt19937 Rng;
  Outcome* Out;
  int GamesWanted = 0, GamesDone = 0;
  Table Before{};

  // The menu, one step at a time.
  std::vector<int> MenuSteps;
  uint64_t MenuStepUs = 0;
  // Set at the first open turn of round 1 and cleared when the menu comes back, so the turn checks
  // do not run in between.
  bool GameActive = false;
  int ComputerSeat = 1;  // at the start of the game

  // The turn, as the checker follows it.
  uint8_t LastPlayer = 0, LastRound = 0, LastCount[3] = {0, 0, 0}, LastDrawState = 0;
  uint64_t TurnSinceUs = 0;
  // Copied and compared as raw bytes, so the dimensions must stay those of BaseLayer and
  // SymbolLayer.
  uint8_t LastBase[18][9], LastSymbol[18][9];
  int16_t LastX = 0, LastY = 0;
  bool LastOpenComputer = false;
  uint64_t NextActionUs = 0, ReleaseUs = 0, NextCommentaryClickUs = 0;
  bool BaselineHolding = false;

  void Violation(const std::string& what) {
    ++Out->Violations;
    if (Out->Messages.size() < 20)
      Out->Messages.push_back("t=" + std::to_string(MachineClockUs / 1000) + "ms game " +
                              std::to_string(GamesDone + 1) + " round " + std::to_string(RoundNumber) + ": " + what);
  }
  // Gives 0 to n - 1; n must be above zero.
  int Pick(int n) { return static_cast<int>(Rng() % static_cast<unsigned>(n)); }

  // Whose turn it is, fixed when it begins: a swap field exchanges the names within it.
  uint8_t TurnRound = 0, TurnPlayer = 0;
  bool TurnComputer = false;
  bool ComputerOnTurn() {
    if (RoundNumber != TurnRound || CurrentPlayer != TurnPlayer) {
      TurnRound = RoundNumber;
      TurnPlayer = CurrentPlayer;
      TurnComputer = IsComputerName(PlayerName[CurrentPlayer].Chars, PlayerName[CurrentPlayer].Length);
    }
    return TurnComputer;
  }

  void PlanMenu() {
    MenuSteps.clear();
    // Against another player the computer changes seats from game to game: seat 1 in the first,
    // seat 2 in the second.
    ComputerSeat = Other == Rival::Computer ? 1 : 1 + GamesDone % 2;
    for (int seat = 1; seat <= 2; ++seat) {
      std::string want = seat == ComputerSeat || Other == Rival::Computer ? "computer" : OtherName;
      std::string now = NameOf(seat);
      // The stored name is in upper case but is typed in lower case, so it is lowered before the
      // comparison. A field that already holds the wanted name is not typed again.
      for (char& ch : now) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (now == want) continue;
      // Steps 1 to 4 press a menu field, 0 releases the button, and 100 or more is a key code plus
      // 100, so Enter becomes 113.
      MenuSteps.push_back(seat == 1 ? 1 : 2);
      MenuSteps.push_back(0);
      for (char ch : want) MenuSteps.push_back(100 + ch);
      MenuSteps.push_back(100 + 13);
    }
    MenuSteps.push_back(3);  // N: no slideshow
    MenuSteps.push_back(0);
    MenuSteps.push_back(4);  // start
    MenuSteps.push_back(0);
  }

  void Press(int x, int y) {
    DeviceMouseMoved(x, y);
    DeviceButtons(1);
  }

  void ActInMenu() {
    if (MachineClockUs < MenuStepUs) return;
    // One step every 40 ms of machine time, so that a press and its release are seen as separate
    // events.
    MenuStepUs = MachineClockUs + 40000;
    // After the last game an Escape is sent instead of a new plan, so that the program ends by
    // itself.
    if (GamesDone >= GamesWanted) {
      DeviceButtons(0);
      KeyBufferPut(27);
      return;
    }
    if (MenuSteps.empty()) PlanMenu();
    int step = MenuSteps.front();
    MenuSteps.erase(MenuSteps.begin());
    switch (step) {
      case 0: DeviceButtons(0); break;
      case 1: Press(96, 156); break;
      case 2: Press(288, 156); break;
      case 3: Press(280, 172); break;
      case 4: Press(192, 188); break;
      default: KeyBufferPut(static_cast<uint8_t>(step - 100)); break;
    }
  }

  // --- the baselines, at the local mouse ---

  struct Lay {
    int Slot, C, R, Worth;
  };

  // The points a lay brings at once, as the greedy player sees them; the computer's own choice
  // does not use this.
  int Worth(int p, int slot, int c, int r) {
    uint8_t m = SymbolLayer[c][r];
    int other = 3 - p, worth = 10;
    if (m == 100) worth += 100;
    // This replaces the base value: with 340 points the lay is worth -340.
    if (m == 103) worth = -PlayerScore[p];
    // A swap is worth the gap between the scores: at 100 against 600 it gives 10 + 500 = 510. With
    // equal names it adds nothing.
    if (m == 104 && NameOf(1) != NameOf(2)) worth += PlayerScore[other] - PlayerScore[p];
    if (m == 102 && HandCount[p] < 8) worth += 0;
    // The hand holds just this tile, so the lay empties it.
    if (HandCount[p] == 1) worth += 50;
    (void)slot;
    return worth;
  }

  // Each call makes a single press. Selecting a tile and laying it therefore take separate calls,
  // with a release between them.
  void BaselineTurn() {
    uint8_t p = CurrentPlayer;
    std::vector<Lay> lays;
    for (int k = 1; k <= HandCount[p]; ++k)
      for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 7; ++r)
          if (EndFor(c, r, HandBase[p][k], HandSymbol[p][k]) != 0) lays.push_back({k, c, r, Worth(p, k, c, r)});
    if (lays.empty()) {
      Press(208, 156);  // draw, or pass
      return;
    }
    // The greedy player makes this draw too and then replaces it; leaving it out would shift every
    // later random number.
    Lay pick = lays[Pick(static_cast<int>(lays.size()))];
    if (Other == Rival::Greedy) {
      std::vector<Lay> best;
      for (const Lay& l : lays) {
        // Lays of equal worth stay together in the list, and one of them is drawn at random.
        if (!best.empty() && l.Worth < best[0].Worth) continue;
        if (!best.empty() && l.Worth > best[0].Worth) best.clear();
        best.push_back(l);
      }
      pick = best[Pick(static_cast<int>(best.size()))];
    }
    // The lay is drawn afresh on each call, so the baseline may select several tiles in a row. It
    // lays once a draw falls on the slot already selected. Cell (9, 4) is pressed at (340, 70),
    // its middle.
    if (SelectedSlot != pick.Slot) Press(44 * pick.Slot + 22, 185);
    else Press(40 * (pick.C - 1) + 20, 20 * (pick.R - 1) + 10);
  }

  void ActInGame() {
    uint64_t now = MachineClockUs;
    // The release comes before everything else, so the button does not stay down when the turn
    // closes or the round ends meanwhile.
    if (BaselineHolding && now >= ReleaseUs) {
      DeviceButtons(0);
      BaselineHolding = false;
      NextActionUs = now + 20000;
    }
    if (BaselineHolding) return;
    bool roundOver = HandCount[1] == 0 || HandCount[2] == 0;
    bool person = Other != Rival::Computer;
    if (roundOver && person && !MouseDriver.Visible) {
      // The commentary's click is the person's.
      if (NextCommentaryClickUs == 0) NextCommentaryClickUs = now + 2000000;
      // Zero means that no click is planned; the first one then comes two seconds after the
      // commentary was first noticed.
      if (now >= NextCommentaryClickUs) {
        DeviceButtons(1);
        BaselineHolding = true;
        ReleaseUs = now + 40000;
        NextCommentaryClickUs = now + 2000000;
      }
      return;
    }
    // Cancels the plan, so the next commentary gets its own two seconds.
    NextCommentaryClickUs = 0;
    if (now < NextActionUs || !TurnOpen()) return;
    if (ComputerOnTurn()) {
      // A person at the mouse in the computer's turn: nothing of it may count.
      if (person && Pick(4) == 0) {
        ++Out->InterferingPresses;
        // The range is the whole mouse window of a turn, so the press may land on the board, a
        // hand or a button.
        Press(Pick(634), Pick(196));
        BaselineHolding = true;
        ReleaseUs = now + 1000 * (1 + Pick(30));
      }
      // Set whether or not a press was made, so the one-in-four chance is drawn at intervals and
      // not on every poll.
      NextActionUs = now + 50000;
      return;
    }
    if (!person) return;
    BaselineTurn();
    BaselineHolding = true;
    ReleaseUs = now + 30000;
  }

  // --- the checks ---

  void EndGame() {
    GameActive = false;
    ++GamesDone;
    ++Out->Games;
    if (RoundNumber != 5) Violation("a game of other than five rounds");
    // The expected table is worked out separately from the scores and then held against both the
    // program's memory and its file.
    Table after = Before;
    Insert(after, NameOf(1), PlayerScore[1]);
    Insert(after, NameOf(2), PlayerScore[2]);
    for (int i = 1; i <= 4; ++i)
      if (View(HighScoreTable[i].Name) != after.Name[i] || HighScoreTable[i].Value != after.Value[i])
        Violation("the table in memory is not the merge of the game's scores");
    if (ScoreFileBytes() != FileBytes(after)) Violation("the score file is not the merge");
    // Carries the expected table forward and not the program's own, so a wrong merge is not taken
    // over as the new starting point.
    Before = after;
    // Who won goes by the names: a swap field hands a seat's score to the other name.
    if (Other != Rival::Computer) {
      // The seat is looked up again by name, because ComputerSeat holds only for the start of the
      // game.
      int c = NameOf(1) == "COMPUTER" ? 1 : 2;
      int16_t mine = PlayerScore[c], theirs = PlayerScore[3 - c];
      Out->GamesAsFirst += ComputerSeat == 1;
      Out->WinsAsFirst += ComputerSeat == 1 && mine > theirs;
      Out->PointsFor += mine;
      Out->PointsAgainst += theirs;
      if (mine > theirs) ++Out->Wins;
      else if (mine == theirs) ++Out->Ties;
      else ++Out->Losses;
    }
  }

  void Check() {
    uint64_t now = MachineClockUs;
    if (!GameActive && TurnOpen() && RoundNumber == 1) {
      GameActive = true;
      // No round is numbered 0, so the first check takes a fresh copy of the board and does not
      // compare it with the previous game's.
      LastRound = 0;
    }
    if (!GameActive) return;
    if (InMenu()) {
      EndGame();
      return;
    }
    bool changedTurn = CurrentPlayer != LastPlayer || RoundNumber != LastRound ||
                       HandCount[1] != LastCount[1] || HandCount[2] != LastCount[2] ||
                       DrawButtonState != LastDrawState;
    // A new round with full hands has a newly built board, whose differences from the last poll
    // are not lays.
    if (RoundNumber != LastRound && HandCount[1] == 8 && HandCount[2] == 8) {
      std::memcpy(LastBase, BaseLayer, sizeof LastBase);
      std::memcpy(LastSymbol, SymbolLayer, sizeof LastSymbol);
    }
    // A lay while the computer is on turn: its own, on the cell its pointer is over.
    bool computerTurn = HandCount[1] > 0 && HandCount[2] > 0 && ComputerOnTurn();
    if (std::memcmp(LastSymbol, SymbolLayer, sizeof LastSymbol) != 0 && RoundNumber == LastRound) {
      // Tiles must have been there before: a start tile appearing on an empty board is not a lay.
      int tilesBefore = 0;
      for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 7; ++r) tilesBefore += IsTile(LastSymbol[c][r]);
      for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 7; ++r)
          if (tilesBefore > 0 && LastSymbol[c][r] != SymbolLayer[c][r] && IsTile(SymbolLayer[c][r])) {
            ++Out->Lays;
            // Turns the pointer back into a cell: (340, 70) gives 340 / 40 + 1 = 9 and 70 / 20 + 1
            // = 4.
            if (computerTurn && (MouseX0() / 40 + 1 != c || MouseY0() / 20 + 1 != r))
              Violation("a lay in the computer's turn away from its pointer");
          }
      changedTurn = true;
    }
    std::memcpy(LastBase, BaseLayer, sizeof LastBase);
    std::memcpy(LastSymbol, SymbolLayer, sizeof LastSymbol);
    if (changedTurn) TurnSinceUs = now;
    else if (TurnOpen() && now - TurnSinceUs > StallUs) {
      Violation("a turn stalled: " + DumpJson().substr(0, 300));
      // Restarting the count reports a stuck turn once a minute and not on every poll.
      TurnSinceUs = now;
    }
    // The pointer glides: between two polls of one open turn it moves a few pixels at most.
    bool openComputer = TurnOpen() && ComputerOnTurn();
    // Both polls must belong to the same turn, since the pointer may be placed elsewhere when a
    // turn begins.
    if (openComputer && LastOpenComputer && !changedTurn) {
      // Two mouse units make one pixel across, but one makes one down. A move of 8 by 2 units
      // counts as 4 + 2 = 6 pixels and still passes.
      int dx = std::abs(MouseDriver.X - LastX) / 2, dy = std::abs(MouseDriver.Y - LastY);
      if (dx + dy > 6) Violation("the computer's pointer jumped " + std::to_string(dx + dy) + " pixels");
    }
    // Counted only when the turn opens, not on each poll within it.
    if (openComputer && !LastOpenComputer) ++Out->ComputerTurns;
    LastOpenComputer = openComputer;
    LastX = MouseDriver.X;
    LastY = MouseDriver.Y;
    // A lay takes a tile from one hand only, so both hands going from filled to empty at once
    // marks a round ended by Escape.
    if (HandCount[1] == 0 && HandCount[2] == 0 && (LastCount[1] > 0 && LastCount[2] > 0)) ++Out->Escapes;
    // The old values are replaced only after every comparison above has used them.
    LastPlayer = CurrentPlayer;
    LastRound = RoundNumber;
    LastCount[1] = HandCount[1];
    LastCount[2] = HandCount[2];
    LastDrawState = DrawButtonState;
  }
  int16_t MouseX0() { return MouseDriver.X; }
  int16_t MouseY0() { return MouseDriver.Y; }

  void Poll() {
    Check();
    // While a name is typed the pointer is hidden and InMenu is false, yet the release and the
    // keys must still go out. Steps 1 to 4 wait for the menu to return.
    if (InMenu()) ActInMenu();
    else if (GameActive) ActInGame();
    else if (!MenuSteps.empty() && (MenuSteps.front() == 0 || MenuSteps.front() >= 100)) ActInMenu();
  }
};

Match* Current;
void OnPoll() { Current->Poll(); }

int GamesWanted() {
  const char* text = std::getenv("STEINKETTE_OPPONENT_GAMES");
  int n = text != nullptr ? std::atoi(text) : DefaultGames;
  // Text that is no number reads as 0, and like a negative count it falls back to the default.
  return n > 0 ? n : DefaultGames;
}

// Games from this index on, for a shard of a long measurement.
int FirstGame() {
  const char* text = std::getenv("STEINKETTE_OPPONENT_FIRST_GAME");
  return text != nullptr ? std::atoi(text) : 0;
}

void RunProgram(Rival other, uint32_t seed, int games, Outcome& out) {
  TempDir dir;
  dir.CopyDataFiles();
  Match match;
  match.Other = other;
  match.OtherName = other == Rival::Random ? "zufall" : "gierig";
  match.Rng.seed(seed);
  match.Out = &out;
  match.GamesWanted = games;
  const char* names[] = {"ANNA", "BERND", "SPIELER1", "COMPUTER"};
  for (int i = 1; i <= 4; ++i) {
    match.Before.Name[i] = names[i - 1];
    // Gives 700, 500, 300 and 100, a table already in falling order.
    match.Before.Value[i] = static_cast<int16_t>(10 * (90 - 20 * i));
  }
  dir.Write("score.dat", FileBytes(match.Before));
  HeadlessOptions options;
  options.Seed = seed;
  // Allows one hour of machine time per game, so a run that hangs ends with an exit code.
  options.MaxMs = 3600000ull * games;
  HeadlessConsoleMuted = true;
  HeadlessStart(options);
  // The counter is global and keeps counting across runs, so only its growth during this run is
  // judged.
  uint32_t refusedBefore = ComputerRefusedClicks;
  Current = &match;
  HeadlessPollHook = OnPoll;
  int code;
  // The program may return or be stopped by an exception; both ways lead to one exit code.
  try {
    code = ProgramMain();
  } catch (const HeadlessExit& e) {
    code = e.Code;
  }
  // The hook goes first, so no poll can reach the Match once Current is cleared.
  HeadlessPollHook = nullptr;
  Current = nullptr;
  if (code != 0) match.Violation("the run ended with exit code " + std::to_string(code) + ": " + DumpJson().substr(0, 400));
  if (match.GamesDone != games) match.Violation("fewer games than wanted");
  if (ComputerRefusedClicks != refusedBefore)
    match.Violation(std::to_string(ComputerRefusedClicks - refusedBefore) + " clicks the game refused");
}

// The 95 % interval of a rate (Wilson's).
void Interval(long wins, long n, double* lo, double* hi) {
  // 18 wins in 20 games give roughly 0.70 to 0.97: the interval is wide for few games and pulled
  // towards one half.
  double z = 1.96, p = n > 0 ? static_cast<double>(wins) / n : 0;
  double d = 1 + z * z / n, centre = (p + z * z / (2 * n)) / d;
  double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / d;
  *lo = centre - half;
  *hi = centre + half;
}

Outcome Play(Rival other, const char* label) {
  int games = GamesWanted(), first = FirstGame();
  Outcome out;
  auto started = std::chrono::steady_clock::now();
  for (int done = 0; done < games;) {
    int n = std::min(GamesPerRun, games - done);
    // The run number depends on the overall game index, so shards repeat the seeds of an undivided
    // measurement if they start at multiples of GamesPerRun.
    int run = (first + done) / GamesPerRun;
    RunProgram(other, 1000u + 7919u * static_cast<uint32_t>(run) + 31u * static_cast<uint32_t>(other), n, out);
    done += n;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  double lo, hi;
  Interval(out.Wins, out.Games, &lo, &hi);
  std::printf("opponent %s: %ld games, %ld won, %ld tied, %ld lost: %.1f %% (95 %% interval %.1f-%.1f %%); "
              "%ld lays, %ld computer turns, %ld presses in its turns, %ld rounds ended by Escape, "
              "%ld violations, %.1f s; as the first player %ld of %ld won; mean score %.0f to %.0f\n",
              label, out.Games, out.Wins, out.Ties, out.Losses, out.Games ? 100.0 * out.Wins / out.Games : 0.0,
              100 * lo, 100 * hi, out.Lays, out.ComputerTurns, out.InterferingPresses, out.Escapes,
              out.Violations, seconds, out.WinsAsFirst, out.GamesAsFirst,
              out.Games ? static_cast<double>(out.PointsFor) / out.Games : 0.0,
              out.Games ? static_cast<double>(out.PointsAgainst) / out.Games : 0.0);
  std::string messages;
  for (const std::string& m : out.Messages) messages += m + "\n";
  // Tested after the printout, so the figures appear even when the test fails.
  EXPECT_EQ(out.Violations, 0) << messages;
  EXPECT_EQ(out.Games, games);
  return out;
}

TEST(OpponentGames, ComputerAgainstComputerPlaysEveryGameToTheMergedTable) {
  Outcome out = Play(Rival::Computer, "against COMPUTER");
  EXPECT_GT(out.Lays, 0);
}

TEST(OpponentGames, ComputerBeatsTheRandomPlayer) {
  Outcome out = Play(Rival::Random, "against random");
  // Nine in ten without rounding: of 20 games 18 must be won.
  EXPECT_GE(out.Wins * 10, out.Games * 9);
}

TEST(OpponentGames, ComputerBeatsTheGreedyPlayer) {
  Outcome out = Play(Rival::Greedy, "against greedy");
  double lo, hi;
  Interval(out.Wins, out.Games, &lo, &hi);
  // The lower end of the interval has to pass, not the rate itself: of 20 games 16 wins are enough
  // (about 0.58), but 15 are not (about 0.53).
  EXPECT_GT(lo, 0.55);
}

}  // namespace
