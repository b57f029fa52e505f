#pragma once
// The game's sprite files, loaded anew on every call: "g." base + 1 and "f." symbol
// for a tile, "g.1" and "r." kind for a special field.
#include <cstdint>

void LoadBaseSprite(uint8_t base);      // into SpriteSlotA
void LoadSymbolSprite(uint8_t symbol);  // into SpriteSlotB
void LoadFieldGround();                 // "g.1" into SpriteSlotA
void LoadMarkSprite(uint8_t kind);      // into SpriteSlotB
