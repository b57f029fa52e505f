/*
 * Builds a sprite file name from a letter and a number and loads that file into one of two shared
 * slots. Each load replaces what the slot held, so a tile must be drawn before the next one is
 * loaded.
 */
#include "game/tile_sprites.h"

#include <cstring>

#include "display/loaders.h"
#include "display/surfaces.h"
#include "base/text.h"

namespace {

// "<letter>.<number>" with the number in decimal, no leading zeros.
void LoadNumbered(char letter, int number, uint8_t* area) {
  char name[16] = {letter, '.'};
  DecimalBuffer digits;
  std::string_view text = DecimalText(number, digits);
  std::memcpy(name + 2, text.data(), text.size());
  LoadSprite(std::string_view(name, 2 + text.size()), area);
}

}  // namespace

// The + 1 leaves "g.1" to the field ground: base 1 loads "g.2", and JokerBase 5 loads "g.6".
void LoadBaseSprite(uint8_t base) { LoadNumbered('g', base + 1, SpriteSlotA); }
void LoadSymbolSprite(uint8_t symbol) { LoadNumbered('f', symbol, SpriteSlotB); }
void LoadFieldGround() { LoadNumbered('g', 1, SpriteSlotA); }
void LoadMarkSprite(uint8_t kind) { LoadNumbered('r', kind, SpriteSlotB); }
