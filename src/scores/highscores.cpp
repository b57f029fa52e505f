#include "scores/highscores.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/dos_text.h"
#include "display/font.h"
#include "display/primitives.h"
#include "game/state.h"
#include "base/files.h"
#include "base/runtime_error.h"

HighScorePlace HighScoreTable[5];
bool HighScoresRead;

namespace {

constexpr std::string_view ScoreFileName = "score.dat";
constexpr size_t ScoreRunLimit = 32;  // of a longer number only this many characters count
constexpr const char* LockName = ".score.lock";
constexpr uint32_t LockWaitMs = 5000;  // a second copy waits this long for the first

// The table as this run last read or wrote it, and the scores merged since then: at
// the next write they go into whatever table the file holds by then.
HighScorePlace SyncedTable[5];
bool TableSynced;
struct PendingScore {
  ShortString8 Name;
  int16_t Value;
};
constexpr int PendingCapacity = 8;  // every game is written before the next one starts
PendingScore Pending[PendingCapacity];
int PendingCount;

// Four times name CR LF, score CR LF: at most 8 + 2 + 6 + 2 bytes a place.
size_t ComposeScoreFile(char* out) {
  size_t n = 0;
  for (int i = 1; i <= 4; ++i) {
    std::string_view name = View(HighScoreTable[i].Name);
    DecimalBuffer buffer;
    std::string_view value = DecimalText(HighScoreTable[i].Value, buffer);
    std::memcpy(out + n, name.data(), name.size());
    n += name.size();
    out[n++] = '\r';
    out[n++] = '\n';
    std::memcpy(out + n, value.data(), value.size());
    n += value.size();
    out[n++] = '\r';
    out[n++] = '\n';
  }
  return n;
}

// Reads places 1..4 by the file's rules; false when a score is no number (then
// valid == nullptr has already stopped the program with error 106).
bool ReadPlaces(DosText& text, HighScorePlace* table, std::string_view operation,
                std::string_view name, bool* valid) {
  for (int i = 1; i <= 4; ++i) {
    char chars[8];
    size_t length = ReadDosLine(text, chars, sizeof chars);
    Assign(table[i].Name, std::string_view(chars, length));
    int32_t value = ReadDosNumber(text, operation, name, ScoreRunLimit, valid);
    if (valid != nullptr && !*valid) return false;
    table[i].Value = static_cast<int16_t>(static_cast<uint16_t>(value));
  }
  return true;
}

// A score enters above the first place it beats, strictly; place 4 drops out.
void InsertScore(HighScorePlace* table, const ShortString8& name, int16_t value) {
  for (int i = 1; i <= 4; ++i) {
    if (value > table[i].Value) {
      for (int k = 3; k >= i; --k) table[k + 1] = table[k];
      table[i].Name = name;
      table[i].Value = value;
      return;
    }
  }
}

bool SameTable(const HighScorePlace* a, const HighScorePlace* b) {
  for (int i = 1; i <= 4; ++i)
    if (View(a[i].Name) != View(b[i].Name) || a[i].Value != b[i].Value) return false;
  return true;
}

// The file the score file's name leads to: its name on disk, every link followed.
void ScoreFileTarget(FileName& onDisk, FileName& target) {
  if (!ResolveFileName(ScoreFileName, onDisk))
    std::snprintf(onDisk.Chars, sizeof onDisk.Chars, "%.*s",
                  static_cast<int>(ScoreFileName.size()), ScoreFileName.data());
  if (int code = HostFollowLinks(onDisk.Chars, target))
    RunTimeError(code, "WriteScoreFile", onDisk.Chars);
}

// When another copy has written the file since this run last did, its table is the
// base and this run's new scores go into it; otherwise the table in memory stands.
// Returns 0 or the error number of a file that cannot be read.
int TakeOtherWrites(const char* target) {
  if (!TableSynced || !HostPathExists(target)) return 0;
  HostFile probe;
  if (int code = HostOpenRegularFile(target, probe)) return code;
  HostCloseFile(probe);
  HighScorePlace onFile[5];
  bool valid = true;
  DosText text = OpenDosText(target, "WriteScoreFile");
  bool read = ReadPlaces(text, onFile, "WriteScoreFile", target, &valid);
  CloseDosText(text);
  // A file nobody could read back is replaced, as it always was.
  if (!read || SameTable(onFile, SyncedTable)) return 0;
  for (int p = 0; p < PendingCount; ++p) InsertScore(onFile, Pending[p].Name, Pending[p].Value);
  for (int i = 1; i <= 4; ++i) HighScoreTable[i] = onFile[i];
  return 0;
}

void MarkSynced() {
  for (int i = 1; i <= 4; ++i) SyncedTable[i] = HighScoreTable[i];
  TableSynced = true;
  PendingCount = 0;
}

void ShowHighScorePanel(bool scores) {
  FillBox(224, 152, 304, 184, 114);
  for (int i = 1; i <= 4; ++i) {
    TextColour = 21;
    SetTextCursor(28, static_cast<int16_t>(18 + i));
    const char place[2] = {static_cast<char>('0' + i), '.'};
    WriteText(std::string_view(place, 2));
    TextColour = 5;
    SetTextCursor(30, static_cast<int16_t>(18 + i));
    DecimalBuffer buffer;
    WriteText(scores ? DecimalText(HighScoreTable[i].Value, buffer) : View(HighScoreTable[i].Name));
  }
}

}  // namespace

void ReadScoreFile() {
  for (int i = 1; i <= 4; ++i) HighScoreTable[i] = HighScorePlace{};
  FileName onDisk, target;
  // A player may delete the file, or keep a link to one not made yet: then the table
  // starts empty and the next write creates it. A link someone else planted is not read.
  bool found = ResolveFileName(ScoreFileName, onDisk);
  int links = found ? HostFollowLinks(onDisk.Chars, target) : 0;
  if (links == ErrorAccessDenied) RunTimeError(links, "ReadScoreFile", ScoreFileName);
  if (found && (links != 0 || HostPathExists(target.Chars))) {
    DosText text = OpenDosText(ScoreFileName, "ReadScoreFile");
    ReadPlaces(text, HighScoreTable, "ReadScoreFile", ScoreFileName, nullptr);
    CloseDosText(text);
  }
  HighScoresRead = true;
  MarkSynced();
}

// The table is the only thing that outlives a run. Every write holds the lock that
// all copies of the program take, merges this run's new scores into the table the
// file holds now, and replaces the file only by a complete new one.
void WriteScoreFile() {
  FileName onDisk, target;
  ScoreFileTarget(onDisk, target);
  HostLock lock;
  if (int code = HostLockFile(target.Chars, LockName, LockWaitMs, lock)) {
    if (!lock.TimedOut) RunTimeError(code, "WriteScoreFile", onDisk.Chars);
    // Else it would read like a full disk.
    bool known = lock.Holder[0] != 0;
    char why[200];
    int n = std::snprintf(why, sizeof why,
                          "Another copy of the game%s%s%s holds the high-score table; it was not written.",
                          known ? " (" : "", lock.Holder, known ? ")" : "");
    RunTimeErrorExplained(code, "WriteScoreFile", onDisk.Chars,
                          std::string_view(why, n > 0 ? static_cast<size_t>(n) : 0));
  }
  HostRemoveStaleTemporaries(target.Chars);
  int code = TakeOtherWrites(target.Chars);
  if (code == 0) {
    char bytes[4 * (8 + 2 + 6 + 2)];
    size_t size = ComposeScoreFile(bytes);
    code = HostStoreFile(target.Chars, reinterpret_cast<const uint8_t*>(bytes), size);
  }
  HostUnlockFile(lock);
  if (code != 0) RunTimeError(code, "WriteScoreFile", onDisk.Chars);
  MarkSynced();
}

void MergeScores() {
  for (int p = 1; p <= 2; ++p) {
    InsertScore(HighScoreTable, PlayerName[p], PlayerScore[p]);
    if (PendingCount < PendingCapacity) Pending[PendingCount++] = {PlayerName[p], PlayerScore[p]};
  }
}

void ResetHighScores() {
  for (int i = 0; i <= 4; ++i) HighScoreTable[i] = SyncedTable[i] = HighScorePlace{};
  HighScoresRead = false;
  TableSynced = false;
  PendingCount = 0;
}

void ShowHighScoreNames() { ShowHighScorePanel(false); }
void ShowHighScoreScores() { ShowHighScorePanel(true); }
