// LoadFont: 81 glyphs of 8 rows, each the first 10 characters of its line. A font file
// has no invalid contents: every input must load.
#include <cstring>

#include "display/font.h"
#include "display/loaders.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/text_model.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("daten2.zsz", data, size);
  // Glyph 0 and row 0 are outside the table's 1-based range: they must stay as set.
  std::memset(FontTable, 0x77, sizeof FontTable);

  int code = fuzz::ExitCodeOf([] { LoadFont("daten2.zsz"); });
  fuzz::Require(code == -1, "every font file loads");

  model::Text text = model::Readable(data, size);
  for (int g = 0; g <= 81; ++g)
    for (int r = 0; r <= 8; ++r) {
      const FontRow& row = FontTable[g][r];
      if (g == 0 || r == 0) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&row);
        for (size_t i = 0; i < sizeof row; ++i)
          fuzz::Require(bytes[i] == 0x77, "write outside glyphs 1..81, rows 1..8");
        continue;
      }
      std::string expected = model::ReadLine(text, 10);
      fuzz::Require(row.Length == expected.size() &&
                        std::memcmp(row.Chars, expected.data(), expected.size()) == 0,
                    "font row differs from the file");
    }
  return 0;
}
