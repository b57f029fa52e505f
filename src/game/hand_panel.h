#pragma once

void ShowStatusPanel();
void ShowHand();
void HandleHandClick();
void BlinkSelectedTile();
void RemovePlayedTile();
