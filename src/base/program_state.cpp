#include "base/program_state.h"

uint8_t ProgramState;
uint8_t ResourcesLoaded;
