/*
 * Edits PlayerName[player] until Enter; an empty entry becomes COMPUTER.
 */
#pragma once
#include <cstdint>

void EnterPlayerName(int16_t column, int16_t row, uint8_t player);
