#include "scores/highscores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The permissions a newly created file would get.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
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
  FileName onDisk;
  // A player may delete the file: then the table starts empty and the next write
  // creates it again.
  if (ResolveFileName(ScoreFileName, onDisk)) {
    DosText text = OpenDosText(ScoreFileName, "ReadScoreFile");
    for (int i = 1; i <= 4; ++i) {
      char name[8];
      size_t length = ReadDosLine(text, name, sizeof name);
      Assign(HighScoreTable[i].Name, std::string_view(name, length));
      int32_t value = ReadDosNumber(text, "ReadScoreFile", ScoreFileName, ScoreRunLimit);
      HighScoreTable[i].Value = static_cast<int16_t>(static_cast<uint16_t>(value));
    }
  }
  HighScoresRead = true;
}

// The table is the only thing that outlives a run, so the old file is replaced only
// by a complete new one: written to a temporary file beside it, synced, renamed over it.
void WriteScoreFile() {
  char bytes[4 * (8 + 2 + 6 + 2)];
  size_t size = ComposeScoreFile(bytes);

  FileName target;
  if (ResolveFileName(ScoreFileName, target)) {
    // A write-protected file stays as it is, as it would if it were written in place.
    if (access(target.Chars, W_OK) != 0)
      RunTimeError(FileErrorCode(errno), "WriteScoreFile", target.Chars);
  } else {
    std::snprintf(target.Chars, sizeof target.Chars, "%.*s", static_cast<int>(ScoreFileName.size()),
                  ScoreFileName.data());
  }
  char temp[] = ".score.dat.XXXXXX";
  int fd = mkstemp(temp);
  if (fd < 0) RunTimeError(FileErrorCode(errno), "WriteScoreFile", target.Chars);

  struct stat old;
  mode_t mode = stat(target.Chars, &old) == 0 ? old.st_mode & 07777 : NewFileMode();
  // Some file systems have no permissions to set; the scores matter more.
  (void)fchmod(fd, mode);

  bool ok = WriteAll(fd, bytes, size) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temp, target.Chars) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp);
    RunTimeError(FileErrorCode(error), "WriteScoreFile", target.Chars);
  }
  // Make the rename itself durable; where a directory cannot be synced the new file
  // is in place all the same.
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)fsync(dir);
    close(dir);
  }
}

void MergeScores() {
  for (int p = 1; p <= 2; ++p) {
    for (int i = 1; i <= 4; ++i) {
      if (PlayerScore[p] > HighScoreTable[i].Value) {
        for (int k = 3; k >= i; --k) HighScoreTable[k + 1] = HighScoreTable[k];
        HighScoreTable[i].Name = PlayerName[p];
        HighScoreTable[i].Value = PlayerScore[p];
        break;
      }
    }
  }
}

void ShowHighScoreNames() { ShowHighScorePanel(false); }
void ShowHighScoreScores() { ShowHighScorePanel(true); }
