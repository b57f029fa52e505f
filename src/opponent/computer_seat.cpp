// The computer at the mouse: it follows the game from the state the screen shows and,
// on its own turns, glides the pointer to a hand slot, clicks, glides to the cell and
// clicks, or presses the draw/pass button, at a pace a person can follow. While it
// plays, the local mouse is held off the driver; keys stay free, so Escape still works.
#include "opponent/computer_seat.h"

#include <cmath>
#include <cstring>

#include "base/program_state.h"
#include "game/hand_panel.h"
#include "game/state.h"
#include "opponent/decide.h"
#include "opponent/position.h"
#include "platform/machine.h"

uint32_t ComputerSeed = 1;
uint32_t ComputerRefusedClicks;

namespace {

// The pace, in ms of the machine clock.
constexpr uint32_t ThinkMs = 350;       // before the first move of a decision
constexpr uint32_t PressMs = 70;        // button down
constexpr uint32_t AfterClickMs = 180;  // before moving on
constexpr uint32_t GlideMinMs = 280, GlideMaxMs = 700;
constexpr uint32_t GlidePerPixelUs = 1600;
constexpr uint32_t AwaitMs = 5000;  // the longest jingle lasts under 2 s
// The commentary of a game without a person: a click every few seconds until it goes.
constexpr uint32_t CommentaryFirstClickMs = 3000, CommentaryClickEveryMs = 4000;

enum class StepKind : uint8_t { Glide, Press, Release, Pause, CheckSlot, Escape };
struct Step {
  StepKind Kind;
  int16_t X, Y;
  uint32_t Ms;
};

enum class Expect : uint8_t { None, Lay, Draw, Pass, Escape };

struct Plan {
  Step Steps[10];
  int Count, Index;
  bool Started;
  uint64_t StepStartUs;
  int16_t FromX, FromY;
  uint8_t Seat;
  Expect Awaiting;  // after the last step
  uint64_t AwaitUntilUs;
  uint8_t C, R, Base, Symbol, HandBefore, Round;
};

Plan Current;
bool Active;

uint64_t LastClockUs;
bool InGame;
uint8_t TrackedRound;
bool Seen[3];
bool Clicking;
// Whose the turn is stays fixed for the turn: a swap field exchanges the names in the
// middle of the lay that ends it.
uint8_t LatchedRound, LatchedPlayer;
bool LatchedComputer;
uint64_t NextCommentaryClickUs;
bool CommentaryPressed;

bool NameIsComputer(uint8_t seat) {
  return IsComputerName(PlayerName[seat].Chars, PlayerName[seat].Length);
}

bool WindowIs(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const MouseDriverState& m = MouseDriver;
  return m.WindowX1 == x1 && m.WindowY1 == y1 && m.WindowX2 == x2 && m.WindowY2 == y2;
}

bool RoundInPlay() { return RoundNumber >= 1 && HandCount[1] > 0 && HandCount[2] > 0; }

// The turn loop polls for input: the pointer is shown in the game's window, no tile laid.
bool TurnOpen() {
  return RoundInPlay() && TileLaidFlag == 0 && MouseDriver.Visible && WindowIs(0, 0, 633, 195) &&
         (CurrentPlayer == 1 || CurrentPlayer == 2);
}

void ResetAll() {
  Active = false;
  InGame = false;
  TrackedRound = 0;
  LatchedRound = LatchedPlayer = 0;
  Seen[1] = Seen[2] = false;
  Clicking = false;
  CommentaryPressed = false;
}

void Add(StepKind kind, int16_t x = 0, int16_t y = 0, uint32_t ms = 0) {
  if (Current.Count < 10) Current.Steps[Current.Count++] = Step{kind, x, y, ms};
}

void Click(int16_t x, int16_t y) {
  Add(StepKind::Glide, x, y);
  Add(StepKind::Press, 0, 0, PressMs);
  Add(StepKind::Release, 0, 0, AfterClickMs);
}

OpponentPosition Observe(uint8_t seat) {
  OpponentPosition p{};
  std::memcpy(p.Base, BaseLayer, sizeof p.Base);
  std::memcpy(p.Symbol, SymbolLayer, sizeof p.Symbol);
  for (int s = 1; s <= 2; ++s) {
    p.EndC[s] = ChainEndColumn[s];
    p.EndR[s] = ChainEndRow[s];
    p.Score[s] = PlayerScore[s];
    p.Count[s] = HandCount[s];
    // The other hand as its own turns have shown it: what was shown, less the tile
    // seen laid, with the joker a joker field is heard to give.
    p.Known[s] = s == seat || Seen[s];
    for (int k = 0; k < HandCount[s] && p.Known[s]; ++k)
      p.Hand[s][k] = OpponentTile{HandBase[s][k + 1], HandSymbol[s][k + 1]};
  }
  p.Mover = seat;
  p.Drawn = DrawButtonState == 1;
  uint8_t other = seat == 1 ? 2 : 1;
  p.NamesDiffer = PlayerName[1].Length != PlayerName[2].Length ||
                  std::memcmp(PlayerName[1].Chars, PlayerName[2].Chars, PlayerName[1].Length) != 0;
  p.Mine[seat] = true;
  p.Mine[other] = false;
  p.Round = RoundNumber;
  return p;
}

void PlanTurn(uint8_t seat) {
  OpponentPosition p = Observe(seat);
  OpponentMove move = DecideMove(p, ComputerSeed);
  Current = Plan{};
  Current.Seat = seat;
  Current.Round = RoundNumber;
  Current.HandBefore = HandCount[seat];
  Add(StepKind::Pause, 0, 0, ThinkMs);
  switch (move.Choice) {
    case OpponentChoice::Lay: {
      if (move.Slot != SelectedSlot) {
        HotSpot slot = HandSlotSpot(move.Slot);
        Click(static_cast<int16_t>((slot.X1 + slot.X2) / 2), static_cast<int16_t>((slot.Y1 + slot.Y2) / 2));
        Add(StepKind::CheckSlot, move.Slot);
      }
      Click(static_cast<int16_t>(40 * (move.C - 1) + 20), static_cast<int16_t>(20 * (move.R - 1) + 10));
      Current.Awaiting = Expect::Lay;
      Current.C = move.C;
      Current.R = move.R;
      Current.Base = HandBase[seat][move.Slot];
      Current.Symbol = HandSymbol[seat][move.Slot];
      break;
    }
    case OpponentChoice::Draw:
    case OpponentChoice::Pass:
      Click(static_cast<int16_t>((DrawButtonSpot.X1 + DrawButtonSpot.X2) / 2),
            static_cast<int16_t>((DrawButtonSpot.Y1 + DrawButtonSpot.Y2) / 2));
      Current.Awaiting = move.Choice == OpponentChoice::Draw ? Expect::Draw : Expect::Pass;
      break;
    case OpponentChoice::Escape:
      Add(StepKind::Escape);
      Current.Awaiting = Expect::Escape;
      break;
  }
  Active = true;
}

uint32_t GlideMs(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  // MouseUnits have two units per pixel column.
  double dx = (x1 - x0) / 2.0, dy = y1 - y0;
  double pixels = std::sqrt(dx * dx + dy * dy);
  uint32_t ms = static_cast<uint32_t>(220 + pixels * GlidePerPixelUs / 1000);
  return ms < GlideMinMs ? GlideMinMs : ms > GlideMaxMs ? GlideMaxMs : ms;
}

bool Expected(uint64_t now) {
  const Plan& p = Current;
  switch (p.Awaiting) {
    case Expect::None: return true;
    case Expect::Lay:
      // Done once the tile lies there and the turn has closed behind it.
      if (BaseLayer[p.C][p.R] == p.Base && SymbolLayer[p.C][p.R] == p.Symbol && !TurnOpen()) return true;
      break;
    case Expect::Draw:
      if (HandCount[p.Seat] == p.HandBefore + 1 && TurnOpen()) return true;
      break;
    case Expect::Pass:
      if (CurrentPlayer != p.Seat || !RoundInPlay()) return true;
      break;
    case Expect::Escape:
      // Never a second Escape: it would end the next round at once.
      return !RoundInPlay() || RoundNumber != p.Round;
  }
  if (!RoundInPlay() || RoundNumber != p.Round) return true;  // the round ended meanwhile
  if (now < p.AwaitUntilUs) return false;
  ++ComputerRefusedClicks;
  return true;
}

// Runs the plan as far as the clock allows; false once it is done.
bool RunPlan(uint64_t now) {
  Plan& p = Current;
  while (p.Index < p.Count) {
    Step& s = p.Steps[p.Index];
    if (!p.Started) {
      p.Started = true;
      p.StepStartUs = now;
      p.FromX = MouseDriver.X;
      p.FromY = MouseDriver.Y;
      if (s.Kind == StepKind::Glide) s.Ms = GlideMs(p.FromX, p.FromY, s.X, s.Y);
      if (s.Kind == StepKind::Press) SeatButtons(1);
      if (s.Kind == StepKind::Release) SeatButtons(0);
      // A full buffer drops the key: try again on the next look.
      if (s.Kind == StepKind::Escape && !KeyBufferPut(27)) {
        p.Started = false;
        return true;
      }
      if (s.Kind == StepKind::CheckSlot && SelectedSlot != s.X) {
        ++ComputerRefusedClicks;
        return false;
      }
    }
    uint64_t elapsed = now - p.StepStartUs;
    uint64_t length = uint64_t{s.Ms} * 1000;
    if (s.Kind == StepKind::Glide) {
      // Eased, so it starts and stops softly as a hand does.
      double t = length == 0 || elapsed >= length ? 1.0 : static_cast<double>(elapsed) / static_cast<double>(length);
      double e = t * t * (3 - 2 * t);
      SeatMouseMoved(static_cast<int32_t>(p.FromX + (s.X - p.FromX) * e + 0.5),
                     static_cast<int32_t>(p.FromY + (s.Y - p.FromY) * e + 0.5));
    }
    if (elapsed < length) return true;
    ++p.Index;
    p.Started = false;
    if (p.Index == p.Count) p.AwaitUntilUs = now + uint64_t{AwaitMs} * 1000;
  }
  return !Expected(now);
}

// A game without a person: the commentary's click comes from here.
void ClickThroughCommentary(uint64_t now) {
  if (!Clicking) {
    Clicking = true;
    CommentaryPressed = false;
    NextCommentaryClickUs = now + uint64_t{CommentaryFirstClickMs} * 1000;
    SeatButtons(0);
  }
  if (!CommentaryPressed && now >= NextCommentaryClickUs) {
    SeatButtons(1);
    CommentaryPressed = true;
  } else if (CommentaryPressed && now >= NextCommentaryClickUs + uint64_t{PressMs} * 1000) {
    SeatButtons(0);
    CommentaryPressed = false;
    NextCommentaryClickUs += uint64_t{CommentaryClickEveryMs} * 1000;
  }
}

}  // namespace

bool IsComputerName(const char* chars, uint8_t length) {
  return length == 8 && std::memcmp(chars, "COMPUTER", 8) == 0;
}

void ComputerSeatsAfterAdvance() {
  uint64_t now = MachineClockUs;
  if (now < LastClockUs) ResetAll();  // the machine was powered on again
  LastClockUs = now;

  if (WindowIs(0, 0, 633, 195)) InGame = true;
  else if (WindowIs(0, 140, 416, 195)) InGame = false;
  if (!InGame) {
    if (LocalMouseHeld) HoldLocalMouse(false);
    Active = false;
    Clicking = false;
    return;
  }
  if (RoundNumber != TrackedRound) {
    TrackedRound = RoundNumber;
    Seen[1] = Seen[2] = false;
  }
  bool open = TurnOpen();
  if (open) Seen[CurrentPlayer] = true;

  bool demo = NameIsComputer(1) && NameIsComputer(2);
  bool inPlay = RoundInPlay();
  if (RoundNumber != LatchedRound || CurrentPlayer != LatchedPlayer) {
    LatchedRound = RoundNumber;
    LatchedPlayer = CurrentPlayer;
    LatchedComputer = (CurrentPlayer == 1 || CurrentPlayer == 2) && NameIsComputer(CurrentPlayer);
    // The turn begins with the pointer where the game puts it; a person's move that came
    // with that same look is not the computer's.
    if (LatchedComputer && RoundInPlay()) {
      if (!LocalMouseHeld) HoldLocalMouse(true);
      SeatMouseMoved(TurnPointerX, TurnPointerY);
    }
  }
  bool computerTurn = inPlay && LatchedComputer;
  bool hold = demo || computerTurn;
  if (hold != LocalMouseHeld) {
    HoldLocalMouse(hold);
    if (hold) SeatButtons(0);
  }
  if (!hold) {
    Active = false;
    Clicking = false;
    return;
  }
  if (!inPlay) {
    Active = false;
    if (demo) ClickThroughCommentary(now);
    return;
  }
  if (Clicking) {
    Clicking = false;
    SeatButtons(0);
  }
  if (Active) {
    // A plan belongs to its seat's turn; awaiting its effect it rides out the jingles.
    bool awaiting = Current.Index == Current.Count;
    if (!awaiting && (!open || CurrentPlayer != Current.Seat)) {
      SeatButtons(0);
      Active = false;
    } else {
      Active = RunPlan(now);
      if (!Active) SeatButtons(0);
    }
    return;
  }
  if (open && computerTurn) {
    SeatButtons(0);
    PlanTurn(CurrentPlayer);
  }
}
