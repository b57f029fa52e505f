#pragma once
// The pictures of the data set, each painted into Screen (320x140 pictures into its top
// 140 rows). They read the sprite files and the font of the current directory.

// The table of the game: walnut with the 16 x 7 cells carved in, rows 0..139.
void PaintBoard();
// Rows 140..199: the strip of the title screen's menu, and the strip of the game.
void PaintMenuStrip();
void PaintGameStrip();

// The three title pictures, rows 0..139.
void PaintTitleLogo();
void PaintTitleChain();
void PaintTitleFields();

// The instruction pages 1..6, the whole screen; colour 0 where the slideshow's pattern goes.
constexpr int InstructionPages = 6;
void PaintInstructionPage(int page);
