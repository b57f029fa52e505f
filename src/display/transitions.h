#pragma once
// The plain screen transitions; they read no input while they run.
void ColumnWipe();         // BackgroundBuffer -> Screen, 8 passes, 1 ms after each
void SlideInFromTop();     // 101 steps
void SlideOutDown();       // 100 steps, black grows from the top
void TileBackground();     // SpriteSlotA stamped into BackgroundBuffer's colour-0 pixels
void FrameSweepRestore();  // 160 shrinking frames from BackgroundBuffer
void FrameSweepBlack();    // 161 black frames, 3 ms after each
