#pragma once
// The program's transitions for steinkette-probe (probe_scenes.cpp).
void ShowTitleScreen();       // palette, title screen and pointer as the title has them
void RunTransitions(int rounds);  // each kind of transition in turn, timed on stdout
