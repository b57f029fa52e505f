/*
 * Holds the three run-state bytes, which start at 0.
 */
#include "base/program_state.h"

uint8_t ProgramState;
uint8_t ResourcesLoaded;
uint8_t GameFinished;
