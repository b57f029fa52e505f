/*
 * Title picture transitions that return early once ProgramState demands it.
 */
#pragma once

void DissolveIn();
void WipeFromEdges();
void WipeFromCentre();
