#include "display/font.h"

FontRow FontTable[82][9];
TextCursorState TextCursor;
uint8_t TextColour;
