/*
 * A board click lays a tile only if NeighbourAgrees accepts all four neighbours.
 */
#pragma once
#include <cstdint>

bool NeighbourAgrees(uint8_t B, uint8_t S, uint8_t b, uint8_t s);
void HandleBoardClick();
