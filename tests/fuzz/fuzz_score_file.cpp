// ReadScoreFile: four places of (name of at most 8 characters, low 16 bits of a
// number), or run-time error 106; then WriteScoreFile gives the byte-exact file, under
// one name, which reads back as the same table.
#include <strings.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "scores/highscores.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/text_model.h"

namespace {

// One place as the model expects it. Value has 16 bits like the table's, so both sides cut large
// numbers alike.
struct Place {
  std::string Name;
  int16_t Value;
};

// Compares places 1 to 4 only; place 0 is never filled in the expected table and has its own check
// in the fuzz target.
bool SameTable(const Place (&expected)[5]) {
  for (int i = 1; i <= 4; ++i)
    if (View(HighScoreTable[i].Name) != expected[i].Name ||
        HighScoreTable[i].Value != expected[i].Value)
      return false;
  return true;
}

// The one file in the directory that is the score file, whatever its letter case.
std::string ScoreFileBytes() {
  std::string found;
  int count = 0;
  // On a file system that tells letter case apart, a writer creating SCORE.DAT beside score.dat
  // would leave two files; the count catches that.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (strcasecmp(entry.path().filename().c_str(), "score.dat") == 0) {
      ++count;
      std::ifstream in(entry.path(), std::ios::binary);
      found.assign(std::istreambuf_iterator<char>(in), {});
    }
  fuzz::Require(count == 1, "the score file must exist under exactly one name");
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Files left by an earlier input would otherwise be counted by ScoreFileBytes.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    std::filesystem::remove(entry.path());
  fuzz::WriteFile("score.dat", data, size);
  std::memset(HighScoreTable, 0x66, sizeof HighScoreTable);
  // The flag outlives an input, so it is cleared here; otherwise the later check could pass on an
  // earlier read.
  HighScoresRead = false;

  model::Text text = model::Readable(data, size);
  Place expected[5];
  bool bad = false;
  for (int i = 1; i <= 4 && !bad; ++i) {
    expected[i].Name = model::ReadLine(text, 8);
    std::optional<int32_t> v = model::ReadNumber(text, 32);
    // Keeps the low 16 bits as a signed number: 40000 becomes -25536 and 70000 becomes 4464.
    if (v) expected[i].Value = static_cast<int16_t>(static_cast<uint16_t>(*v));
    bad = !v;
  }

  int code = fuzz::ExitCodeOf([] { ReadScoreFile(); });
  const uint8_t* place0 = reinterpret_cast<const uint8_t*>(&HighScoreTable[0]);
  // Checked before the bad case returns, so place 0 must stay untouched in failing reads too.
  for (size_t i = 0; i < sizeof HighScoreTable[0]; ++i)
    fuzz::Require(place0[i] == 0x66, "write outside places 1..4");
  if (bad) {
    fuzz::Require(code == 106, "a bad score must stop with 106");
    fuzz::RequireErrorLine(106);
    return 0;
  }
  fuzz::Require(code == -1, "a valid score file must load");
  fuzz::Require(HighScoresRead, "the table was read");
  fuzz::Require(SameTable(expected), "table differs from the file");

  std::string written;
  // Built from the cut values, not the input's text: a score read as 70000 is expected back as
  // 4464.
  for (int i = 1; i <= 4; ++i)
    written += expected[i].Name + "\r\n" + std::to_string(expected[i].Value) + "\r\n";
  code = fuzz::ExitCodeOf([] { WriteScoreFile(); });
  fuzz::Require(code == -1, "writing the score file must succeed");
  fuzz::Require(ScoreFileBytes() == written, "score file not written byte-exact");
  // Wipes the table so that the second comparison cannot pass on values left from the first read.
  std::memset(HighScoreTable, 0x66, sizeof HighScoreTable);
  code = fuzz::ExitCodeOf([] { ReadScoreFile(); });
  fuzz::Require(code == -1 && SameTable(expected), "the written file reads back differently");
  return 0;
}
