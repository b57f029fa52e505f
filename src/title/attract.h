#pragma once

void RunAttractSequence();  // returns with ProgramState 1 or 2
