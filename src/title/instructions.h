/*
 * Blocks while six rules pages play, leaving the mouse pointer hidden.
 */
#pragma once

void ShowInstructions();
