// Who plays the seats: the local mouse, or the computer for a seat named COMPUTER. The
// machine calls this after every advance of its clock; a remote player would join here.
#include "opponent/computer_seat.h"
#include "platform/machine.h"

void SeatsAfterAdvance() { ComputerSeatsAfterAdvance(); }
