#pragma once

void PlayGame();  // five rounds; returns with ProgramState 1
