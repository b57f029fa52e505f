/*
 * DealHands fills both hands, then SetUpBoard lays the start tile and special fields.
 */
#pragma once
#include <cstdint>

void DealHands();
void SetUpBoard();
void PlaceSpecialFields(uint8_t kind);
